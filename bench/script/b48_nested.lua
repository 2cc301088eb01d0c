-- b48_nested.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

names, seed, parseText, parsePos = {}, 0, "", 1

local function makeNode(depth)
  seed = (seed * 75 + 74) % 65537
  local node = {label = names[seed % 8 + 1] .. depth, value = seed % 1000, kids = 0, kid = {}}
  if depth > 0 then
    seed = (seed * 75 + 74) % 65537
    local count = 1 + seed % 3
    for i = 1, count do
      node.kid[i] = makeNode(depth - 1)
      node.kids = node.kids + 1
    end
  end
  return node
end

local function writeNode(node)
  local text = "(" .. node.label .. ":" .. node.value
  for i = 1, node.kids do text = text .. writeNode(node.kid[i]) end
  return text .. ")"
end

local function readNode()
  local colon = parseText:find(":", parsePos, true)
  local node = {kid = {}}
  node.label = parseText:sub(parsePos + 1, colon - 1)
  local finish = colon + 1
  while ("0123456789"):find(parseText:sub(finish, finish), 1, true) do finish = finish + 1 end
  node.value = tonumber(parseText:sub(colon + 1, finish - 1))
  node.kids = 0
  parsePos = finish
  while parseText:sub(parsePos, parsePos) == "(" do
    node.kids = node.kids + 1
    node.kid[node.kids] = readNode()
  end
  parsePos = parsePos + 1
  return node
end

local function sumNode(node)
  local sum = node.value + #node.label
  for i = 1, node.kids do sum = sum + sumNode(node.kid[i]) end
  return sum
end

local function countNodes(node)
  local count = 1
  for i = 1, node.kids do count = count + countNodes(node.kid[i]) end
  return count
end

local function main()
  local start = now()
  names = words("ann bo cy dee eve fay gus hal")
  seed = 5
  local check, nodes, longest, wrong = 0, 0, 0, 0
  local text
  for round = 0, 1599 do
    local tree = makeNode(4 + round % 4)
    text = writeNode(tree)
    parseText = text
    parsePos = 1
    local copy = readNode()
    if writeNode(copy) ~= text or parsePos ~= #text + 1 then wrong = wrong + 1 end
    check = (check * 11 + sumNode(copy)) % 1000003
    nodes = nodes + countNodes(copy)
    if #text > longest then longest = #text end
  end
  local time = now() - start
  print("result " .. check .. " " .. nodes .. " " .. longest .. " " .. wrong .. " " .. text:sub(1, 24))
  print(string.format("time_ms %.0f", time))
end
main()
