-- b36_roster.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local units = 120
local byName = {}
local roster = {}

local function enlist(name, seed)
  local unit = { name = name, x = seed % 64, y = (seed >> 6) % 64, hp = 60 + seed % 41, kills = 0 }
  byName[name] = unit
  roster[#roster + 1] = unit
  return unit
end

local function remove(unit)
  byName[unit.name] = nil
  for i = 1, #roster do
    if roster[i] == unit then table.remove(roster, i) break end
  end
end

-- The i-th tab-separated field of a record, counting from 0.
local function getField(record, i)
  local at = 1
  for _ = 1, i do
    local tab = string.find(record, "\t", at, true)
    if not tab then return "" end
    at = tab + 1
  end
  local tab = string.find(record, "\t", at, true)
  return string.sub(record, at, tab and tab - 1 or #record)
end

local function order(seed)
  local who = "Unit" .. seed % units
  local kind = (seed >> 3) % 8
  if kind < 4 then
    return who .. "\tmove\t" .. ((seed >> 5) % 3 - 1) .. "\t" .. ((seed >> 7) % 3 - 1)
  end
  if kind < 7 then
    return who .. "\thit\tUnit" .. (seed >> 4) % units .. "\t" .. (3 + (seed >> 9) % 9)
  end
  return who .. "\trest\t" .. (2 + (seed >> 6) % 5)
end

local function carryOut(record, seed)
  local unit = byName[getField(record, 0)]
  if not unit then return 0 end
  local verb = getField(record, 1)
  if verb == "move" then
    unit.x = (unit.x + tonumber(getField(record, 2)) + 64) % 64
    unit.y = (unit.y + tonumber(getField(record, 3)) + 64) % 64
    return 1
  elseif verb == "hit" then
    local name = getField(record, 2)
    local target = byName[name]
    if name == unit.name or not target then return 0 end
    target.hp = target.hp - tonumber(getField(record, 3))
    if target.hp > 0 then return 2 end
    unit.kills = unit.kills + 1
    remove(target)
    enlist(name, seed)
    return 3
  elseif verb == "rest" then
    if unit.hp < 100 then unit.hp = unit.hp + tonumber(getField(record, 2)) end
    return 4
  end
  return 0
end

local start = now()
local seed = 7
for i = 0, units - 1 do
  seed = (seed * 1103 + 12345) % 65536
  enlist("Unit" .. i, seed)
end
local check = 0
for round = 0, 5999 do
  local orders = {}
  for k = 1, 40 do
    seed = (seed * 1103 + 12345) % 65536
    orders[k] = order(seed)
  end
  local text = table.concat(orders, "\n")
  for record in string.gmatch(text, "[^\n]+") do
    seed = (seed * 1103 + 12345) % 65536
    check = (check * 7 + carryOut(record, seed)) % 1000003
  end
  local sum = 0
  for i = 1, #roster do
    local unit = roster[i]
    sum = (sum * 3 + unit.x * 64 + unit.y + unit.hp + unit.kills) % 1000003
  end
  check = (check + sum) % 1000003
end
local time = math.floor(now() - start)
print("result " .. check .. " " .. roster[1].name .. " " .. #roster)
print("time_ms " .. time)
