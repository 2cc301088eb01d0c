-- b13_heap.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
heapKey, heapNode, dist, weight = {}, {}, {}, {}
heapSize, heapTopKey = 0, 0

local function heapPush(key, node)
  local i = heapSize
  heapSize = heapSize + 1
  while i > 0 do
    local parent = (i - 1) >> 1
    if heapKey[parent] <= key then break end
    heapKey[i] = heapKey[parent]
    heapNode[i] = heapNode[parent]
    i = parent
  end
  heapKey[i] = key
  heapNode[i] = node
end

local function heapPop()
  local top = heapNode[0]
  heapTopKey = heapKey[0]
  heapSize = heapSize - 1
  local n = heapSize
  if n > 0 then
    local key, node = heapKey[n], heapNode[n]
    local i = 0
    while true do
      local child = i * 2 + 1
      if child >= n then break end
      if child + 1 < n and heapKey[child + 1] < heapKey[child] then child = child + 1 end
      if heapKey[child] >= key then break end
      heapKey[i] = heapKey[child]
      heapNode[i] = heapNode[child]
      i = child
    end
    heapKey[i] = key
    heapNode[i] = node
  end
  return top
end

local function relax(node, d)
  local next = d + weight[node]
  if next < dist[node] then
    dist[node] = next
    heapPush(next, node)
  end
end

local function dijkstra(size, source)
  local count = size * size
  for i = 0, count - 1 do dist[i] = 1000000000 end
  dist[source] = 0
  heapSize = 0
  heapPush(0, source)
  while heapSize > 0 do
    local node = heapPop()
    local d = heapTopKey
    if d <= dist[node] then
      local x = node % size
      local y = (node - x) // size
      if x > 0 then relax(node - 1, d) end
      if x < size - 1 then relax(node + 1, d) end
      if y > 0 then relax(node - size, d) end
      if y < size - 1 then relax(node + size, d) end
    end
  end
  local sum = 0
  for i = 0, count - 1 do sum = sum + dist[i] end
  return sum
end

local function main()
  local start = now()
  local size = 60
  for i = 0, size * size - 1 do weight[i] = (i * 7919 + 13) % 9 + 1 end
  local total = 0
  for r = 0, 59 do total = (total + dijkstra(size, (r * 977) % (size * size))) % 1000003 end
  local time = now() - start
  print("result " .. total)
  print(string.format("time_ms %.0f", time))
end
main()
