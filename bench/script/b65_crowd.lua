-- b65_crowd.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 7
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local seen, hits, retreats, cellChanges = 0, 0, 0, 0
local falls = { [0] = 0, [1] = 0 }
local ux, uy, team, hp, slot = {}, {}, {}, {}, {}

-- grid[cx][cy] lists the units in a cell; a unit leaving it is replaced by the cell's last.
local grid = {}
for cx = 0, 15 do
  grid[cx] = {}
  for cy = 0, 15 do grid[cx][cy] = {} end
end

local function gridAdd(u)
  local cell = grid[ux[u] // 10][uy[u] // 10]
  cell[#cell + 1] = u
  slot[u] = #cell
end

local function gridRemove(u)
  local cell = grid[ux[u] // 10][uy[u] // 10]
  local moved = cell[#cell]
  cell[slot[u]] = moved
  slot[moved] = slot[u]
  cell[#cell] = nil
end

local function moveTo(u, x, y)
  if x < 0 then x = 0 elseif x > 159 then x = 159 end
  if y < 0 then y = 0 elseif y > 159 then y = 159 end
  if x // 10 == ux[u] // 10 and y // 10 == uy[u] // 10 then
    ux[u], uy[u] = x, y
    return
  end
  gridRemove(u)
  ux[u], uy[u] = x, y
  gridAdd(u)
  cellChanges = cellChanges + 1
end

local function placeAtEdge(u)
  if team[u] == 0 then ux[u] = rand(20) else ux[u] = 140 + rand(20) end
  uy[u] = rand(160)
  hp[u] = 10
end

local function step(u)
  local x, y = ux[u], uy[u]
  local cx, cy = x // 10, y // 10
  local friends, foes, target, best = 0, 0, nil, 101
  for gx = cx - 1, cx + 1 do
    if gx >= 0 and gx <= 15 then
      for gy = cy - 1, cy + 1 do
        if gy >= 0 and gy <= 15 then
          local cell = grid[gx][gy]
          for k = 1, #cell do
            local other = cell[k]
            if other ~= u then
              local dx, dy = ux[other] - x, uy[other] - y
              local d2 = dx * dx + dy * dy
              if d2 <= 100 then
                if team[other] == team[u] then
                  friends = friends + 1
                else
                  foes = foes + 1
                  if d2 < best then best, target = d2, other end
                end
              end
            end
          end
        end
      end
    end
  end
  seen = seen + friends + foes
  if not target then
    local ahead = team[u] == 0 and 1 or -1
    moveTo(u, x + ahead, y + rand(3) - 1)
    return 0
  end
  if best <= 2 then
    hp[target] = hp[target] - (1 + rand(3) + (friends > foes and 1 or 0))
    hits = hits + 1
    if hp[target] <= 0 then
      falls[team[target]] = falls[team[target]] + 1
      gridRemove(target)
      placeAtEdge(target)
      gridAdd(target)
    end
    return 1
  end
  local dx, dy = ux[target] - x, uy[target] - y
  local sx = dx > 0 and 1 or (dx < 0 and -1 or 0)
  local sy = dy > 0 and 1 or (dy < 0 and -1 or 0)
  if foes > friends + 3 then
    sx, sy = -sx, -sy
    retreats = retreats + 1
  end
  moveTo(u, x + sx, y + sy)
  return 2
end

local start = now()
local check = 0
local units = 240
for u = 0, units - 1 do
  team[u] = u % 2
  placeAtEdge(u)
  gridAdd(u)
end
for turn = 0, 499 do
  for u = 0, units - 1 do check = (check * 3 + step(u)) % 65521 end
  check = (check * 7 + #grid[8][8] + ux[turn % units]) % 65521
end
local time = now() - start
print("result " .. seen .. " " .. hits .. " " .. retreats .. " " .. cellChanges .. " " .. falls[0] .. " " ..
  falls[1] .. " " .. check)
print(string.format("time_ms %d", math.floor(time)))
