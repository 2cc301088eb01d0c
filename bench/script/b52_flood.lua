-- b52_flood.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 7
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local width, height = 24, 16
local cell = {}

local function fill(x, y, label)
  if x < 0 or y < 0 or x >= width or y >= height then return 0 end
  if cell[x * 100 + y] ~= 0 then return 0 end
  cell[x * 100 + y] = label
  return 1 + fill(x + 1, y, label) + fill(x - 1, y, label) + fill(x, y + 1, label) + fill(x, y - 1, label)
end

local function labelAt(x, y)
  if x < 0 or y < 0 or x >= width or y >= height then return -1 end
  return cell[x * 100 + y]
end

local dx, dy = { 1, -1, 0, 0 }, { 0, 0, 1, -1 }

local function isDoorway(x, y)
  local first = -1
  for side = 1, 4 do
    local label = labelAt(x + dx[side], y + dy[side])
    if label > 0 then
      if first == -1 then first = label elseif label ~= first then return true end
    end
  end
  return false
end

local function labelMap()
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      if cell[x * 100 + y] > 0 then cell[x * 100 + y] = 0 end
    end
  end
  local areas, largest, squares = 0, 0, 0
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      if cell[x * 100 + y] == 0 then
        areas = areas + 1
        local size = fill(x, y, areas)
        if size > largest then largest = size end
        squares = (squares + size * size) % 65521
      end
    end
  end
  local doorways = 0
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      if cell[x * 100 + y] < 0 and isDoorway(x, y) then doorways = doorways + 1 end
    end
  end
  return areas, largest, squares, doorways
end

local function main()
  local start = now()
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      cell[x * 100 + y] = rand(100) < 45 and -1 or 0
    end
  end
  local check, total = 0, 0
  local areas, largest, squares, doorways
  for round = 0, 5999 do
    areas, largest, squares, doorways = labelMap()
    total = total + areas
    check = (check * 3 + largest + squares + doorways) % 65521
    for k = 0, 5 do
      local x = rand(width)
      local y = rand(height)
      cell[x * 100 + y] = cell[x * 100 + y] < 0 and 0 or -1
    end
  end
  local row = ""
  for x = 0, width - 1 do
    local c = cell[x * 100]
    row = row .. (c < 0 and "#" or (c == 0 and "." or tostring(c % 10)))
  end
  local time = now() - start
  print("result " .. check .. " " .. total .. " " .. areas .. " " .. largest .. " " .. squares .. " " ..
        doorways .. " " .. row)
  print(string.format("time_ms %.0f", time))
end
main()
