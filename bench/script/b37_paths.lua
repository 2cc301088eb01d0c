-- b37_paths.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local width, height = 64, 40
local wall, seen, from = {}, {}, {}
for x = 0, width - 1 do wall[x], seen[x], from[x] = {}, {}, {} end
local frontierX, frontierY = {}, {}
local stepX = {[0] = 1, 0, -1, 0}
local stepY = {[0] = 0, 1, 0, -1}

local function makeGrid(seed)
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      seed = (seed * 75 + 74) % 65537
      wall[x][y] = seed % 100 < 30
    end
  end
  return seed
end

-- The number of cells taken from the frontier until the goal was, or minus all of them if the
-- goal cannot be reached.
local function search(sx, sy, gx, gy, stamp)
  frontierX[0], frontierY[0] = sx, sy
  seen[sx][sy] = stamp
  local head, tail = 0, 1
  while head < tail do
    local x, y = frontierX[head], frontierY[head]
    head = head + 1
    if x == gx and y == gy then return head end
    for d = 0, 3 do
      local nx, ny = x + stepX[d], y + stepY[d]
      if nx >= 0 and ny >= 0 and nx < width and ny < height
         and not wall[nx][ny] and seen[nx][ny] ~= stamp then
        seen[nx][ny] = stamp
        from[nx][ny] = d
        frontierX[tail], frontierY[tail] = nx, ny
        tail = tail + 1
      end
    end
  end
  return -head
end

-- Steps and turns of the walk found from the start to the goal.
local function walkBack(sx, sy, gx, gy)
  local steps, turns, last = 0, 0, -1
  local x, y = gx, gy
  while x ~= sx or y ~= sy do
    local d = from[x][y]
    if d ~= last then turns = turns + 1 end
    last = d
    x, y = x - stepX[d], y - stepY[d]
    steps = steps + 1
  end
  return steps, turns
end

local start = now()
local seed = makeGrid(11)
local found, missed, explored, check = 0, 0, 0, 0
for stamp = 1, 360 do
  seed = (seed * 75 + 74) % 65537
  local sx, sy = seed % width, (seed >> 6) % height
  seed = (seed * 75 + 74) % 65537
  local gx, gy = seed % width, (seed >> 6) % height
  wall[sx][sy] = false
  wall[gx][gy] = false
  local taken = search(sx, sy, gx, gy, stamp)
  if taken > 0 then
    found = found + 1
    explored = explored + taken
    local steps, turns = walkBack(sx, sy, gx, gy)
    check = (check * 31 + steps * 7 + turns) % 1000003
  else
    missed = missed + 1
    explored = explored - taken
  end
end
local time = math.floor(now() - start)
print("result " .. found .. " " .. missed .. " " .. explored .. " " .. check)
print("time_ms " .. time)
