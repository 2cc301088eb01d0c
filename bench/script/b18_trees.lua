-- b18_trees.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function makeTree(depth, label)
  local node = {label = label, weight = label % 13}
  if depth > 0 then
    node.left = makeTree(depth - 1, (label * 2) % 10007)
    node.right = makeTree(depth - 1, (label * 2 + 1) % 10007)
  end
  return node
end

local function checkTree(node)
  if node.left == nil then return node.weight + 1 end
  return (node.weight + checkTree(node.left) + checkTree(node.right)) % 1000003
end

local function main()
  local start = now()
  local longLived = makeTree(12, 1)
  local total = 0
  local made = 0
  for depth = 4, 12, 2 do
    local rounds = 1 << (14 - depth)
    for r = 0, rounds - 1 do
      local tree = makeTree(depth, r + 1)
      total = (total + checkTree(tree)) % 1000003
      made = made + (1 << (depth + 1)) - 1
      tree = nil
    end
  end
  total = (total + checkTree(longLived)) % 1000003
  longLived = nil
  local time = now() - start
  print("result " .. total .. " " .. made)
  print(string.format("time_ms %.0f", time))
end
main()
