-- b54_roads.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 3
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local parent, groupSize = {}, {}
local bucketCount, bucketFrom, bucketTo = {}, {}, {}

local function find(town)
  local up = parent[town]
  if up == town then return town end
  local root = find(up)
  parent[town] = root
  return root
end

local function join(a, b)
  a, b = find(a), find(b)
  if a == b then return false end
  if groupSize[a] < groupSize[b] then a, b = b, a end
  parent[b] = a
  groupSize[a] = groupSize[a] + groupSize[b]
  return true
end

local function planRoads(towns, roadsPerTown, dearest)
  for cost = 1, dearest do
    bucketCount[cost] = 0
    bucketFrom[cost] = bucketFrom[cost] or {}
    bucketTo[cost] = bucketTo[cost] or {}
  end
  for town = 0, towns - 1 do
    parent[town] = town
    groupSize[town] = 1
    for r = 1, roadsPerTown do
      local cost = 1 + rand(dearest)
      local k = bucketCount[cost]
      bucketFrom[cost][k] = town
      bucketTo[cost][k] = rand(towns)
      bucketCount[cost] = k + 1
    end
  end
  local total, used, asked = 0, 0, 0
  for cost = 1, dearest do
    local from, to = bucketFrom[cost], bucketTo[cost]
    for k = 0, bucketCount[cost] - 1 do
      if join(from[k], to[k]) then
        total = total + cost
        used = used + 1
      end
    end
    if cost == dearest / 2 then
      for q = 1, towns do
        if find(rand(towns)) == find(rand(towns)) then asked = asked + 1 end
      end
    end
  end
  local largest = 0
  for town = 0, towns - 1 do
    if find(town) == town and groupSize[town] > largest then largest = groupSize[town] end
  end
  return total, used, towns - used, largest, asked
end

local function main()
  local start = now()
  local check, groups = 0, 0
  local total, used, apart, largest, asked
  for round = 0, 2999 do
    total, used, apart, largest, asked = planRoads(150 + round % 5 * 50, 1 + round % 3, 40)
    check = (check * 5 + total + asked) % 65521
    groups = groups + apart
  end
  local time = now() - start
  print("result " .. check .. " " .. groups .. " " .. total .. " " .. used .. " " .. apart .. " " .. largest ..
        " " .. asked)
  print(string.format("time_ms %.0f", time))
end
main()
