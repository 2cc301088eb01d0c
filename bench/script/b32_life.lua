-- b32_life.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

row, nextRow, width, height = {}, {}, 40, 30

local function neighbours(x, y)
  local count = 0
  for dy = -1, 1 do
    local r = row[(y + dy + height) % height]
    for dx = -1, 1 do
      if dx ~= 0 or dy ~= 0 then
        local at = (x + dx + width) % width + 1
        if r:sub(at, at) == "#" then count = count + 1 end
      end
    end
  end
  return count
end

local function step()
  for y = 0, height - 1 do
    local old = row[y]
    local new = ""
    for x = 0, width - 1 do
      local count = neighbours(x, y)
      if count == 3 or (count == 2 and old:sub(x + 1, x + 1) == "#") then
        new = new .. "#"
      else
        new = new .. "."
      end
    end
    nextRow[y] = new
  end
  for y = 0, height - 1 do row[y] = nextRow[y] end
end

local function population()
  local alive = 0
  for y = 0, height - 1 do
    alive = alive + #(row[y]:gsub("%.", ""))
  end
  return alive
end

local start = now()
local seed = 7
for y = 0, height - 1 do
  local r = ""
  for x = 0, width - 1 do
    seed = (seed * 75 + 74) % 65537
    r = r .. (seed % 3 == 0 and "#" or ".")
  end
  row[y] = r
end
local check = 0
for generation = 0, 59 do
  step()
  check = (check * 31 + population()) % 1000003
end
local time = math.floor(now() - start)
print("result " .. check .. " " .. population() .. " " .. row[0])
print("time_ms " .. time)
