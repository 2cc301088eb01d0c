-- b26_queue.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local names = {}

local function enqueue(queue, size, seed)
  local job = {size = size, seed = seed}
  if queue.tail == nil then
    queue.head = job
  else
    queue.tail.next = job
  end
  queue.tail = job
  queue.count = queue.count + 1
end

local function runQueue(queue)
  local sum = 0
  while queue.head ~= nil do
    local job = queue.head
    queue.head = job.next
    if queue.head == nil then queue.tail = nil end
    queue.count = queue.count - 1
    sum = (sum * 31 + job.seed + job.size) % 1000003
    if job.size > 1 then
      enqueue(queue, job.size - 1, (job.seed * 7 + 3) % 10007)
      enqueue(queue, job.size - 2, (job.seed * 5 + 1) % 10007)
    end
  end
  return sum
end

local function main()
  local start = now()
  local total = 0
  for round = 0, 39 do
    local group = {}
    for i = 0, 49 do
      local held = {weight = i}
      names["Held" .. round .. "_" .. i] = held
      group[#group + 1] = held
    end
    local queue = {count = 0}
    enqueue(queue, 16, round + 1)
    total = (total + runQueue(queue)) % 1000003
    local sum = 0
    for i = 0, 49 do
      sum = sum + names["Held" .. round .. "_" .. i].weight
    end
    total = (total + sum + #group) % 1000003
    for i = 0, 49 do names["Held" .. round .. "_" .. i] = nil end
  end
  local time = now() - start
  print("result " .. total)
  print(string.format("time_ms %.0f", time))
end
main()
