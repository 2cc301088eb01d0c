-- b55_sight.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 11
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local tile, seen = {}, {}
local mapWidth, mapHeight = 0, 0
local unitX, unitY, unitSide = {}, {}, {}
local unitCount = 0

local function makeMap(width, height)
  mapWidth, mapHeight = width, height
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      tile[x] = tile[x] or {}
      seen[x] = seen[x] or {}
      if x == 0 or y == 0 or x == width - 1 or y == height - 1 or rand(100) < 18 then
        tile[x][y] = "#"
      else
        tile[x][y] = "."
      end
      seen[x][y] = 0
    end
  end
end

local function lineIsClear(fromX, fromY, toX, toY)
  local dx = math.abs(toX - fromX)
  local dy = -math.abs(toY - fromY)
  local stepX = fromX < toX and 1 or -1
  local stepY = fromY < toY and 1 or -1
  local err = dx + dy
  local x, y = fromX, fromY
  while x ~= toX or y ~= toY do
    local twice = 2 * err
    if twice >= dy then
      err = err + dy
      x = x + stepX
    end
    if twice <= dx then
      err = err + dx
      y = y + stepY
    end
    if x == toX and y == toY then return true end
    if tile[x][y] == "#" then return false end
  end
  return true
end

local function look(unit, range, stamp)
  local ux, uy = unitX[unit], unitY[unit]
  local fresh = 0
  for y = uy - range, uy + range do
    if y >= 0 and y < mapHeight then
      for x = ux - range, ux + range do
        if x >= 0 and x < mapWidth then
          local offX, offY = x - ux, y - uy
          if not (offX * offX + offY * offY > range * range or seen[x][y] == stamp) then
            if lineIsClear(ux, uy, x, y) then
              seen[x][y] = stamp
              fresh = fresh + 1
            end
          end
        end
      end
    end
  end
  return fresh
end

local function placeUnits(count)
  unitCount = count
  for unit = 0, count - 1 do
    local x = 1 + rand(mapWidth - 2)
    local y = 1 + rand(mapHeight - 2)
    while tile[x][y] ~= "." do
      x = 1 + rand(mapWidth - 2)
      y = 1 + rand(mapHeight - 2)
    end
    unitX[unit], unitY[unit] = x, y
    unitSide[unit] = unit % 2
  end
end

local function stepUnit(unit)
  local way = rand(4)
  local x, y = unitX[unit], unitY[unit]
  if way == 0 then x = x + 1
  elseif way == 1 then x = x - 1
  elseif way == 2 then y = y + 1
  else y = y - 1 end
  if tile[x][y] == "." then
    unitX[unit], unitY[unit] = x, y
  end
end

local function main()
  local start = now()
  makeMap(48, 32)
  placeUnits(14)
  local stamp, cells, spotted = 0, 0, 0
  for round = 0, 2399 do
    for side = 0, 1 do
      stamp = stamp + 1
      local range = 5 + round % 3
      for unit = 0, unitCount - 1 do
        if unitSide[unit] == side then cells = cells + look(unit, range, stamp) end
      end
      for unit = 0, unitCount - 1 do
        if unitSide[unit] ~= side and seen[unitX[unit]][unitY[unit]] == stamp then spotted = spotted + 1 end
      end
    end
    for unit = 0, unitCount - 1 do stepUnit(unit) end
    if round % 50 == 49 then
      local x = 1 + rand(mapWidth - 2)
      local y = 1 + rand(mapHeight - 2)
      tile[x][y] = tile[x][y] == "#" and "." or "#"
    end
  end
  local time = now() - start
  print("result " .. cells % 65521 .. " " .. spotted .. " " .. unitX[0] .. " " .. unitY[0] .. " " .. stamp)
  print(string.format("time_ms %.0f", time))
end
main()
