-- b33_squads.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

-- A squad is a set of members: an array of units with each unit's place in it, so that removing
-- one moves the last member into its place.
local Squad = {}
Squad.__index = Squad
local function newSquad() return setmetatable({members = {}, place = {}}, Squad) end
function Squad:add(unit)
  local members = self.members
  members[#members + 1] = unit
  self.place[unit] = #members
end
function Squad:remove(unit)
  local members, place = self.members, self.place
  local at = place[unit]
  if at == nil then return end
  local last = members[#members]
  members[at] = last
  place[last] = at
  members[#members] = nil
  place[unit] = nil
end
function Squad:getCount() return #self.members end
function Squad:getObject(k) return self.members[k + 1] end

local squads, units, squadCount, unitCount = {}, {}, 8, 400

local function recruit(index, seed)
  local unit = {hp = 50 + seed % 50, rank = seed % 4}
  units[index] = unit
  local squad = squads[seed % squadCount]
  squad:add(unit)
  unit.squad = squad
  return unit
end

local function strength(squad)
  local sum = 0
  for k = 0, squad:getCount() - 1 do
    local unit = squad:getObject(k)
    sum = sum + unit.hp * (unit.rank + 1)
  end
  return sum
end

local start = now()
for s = 0, squadCount - 1 do squads[s] = newSquad() end
local seed = 3
for i = 0, unitCount - 1 do
  seed = (seed * 75 + 74) % 65537
  recruit(i, seed)
end
local check, fallen = 0, 0
for step = 0, 59999 do
  seed = (seed * 75 + 74) % 65537
  local unit = units[seed % unitCount]
  local to = squads[(seed >> 4) % squadCount]
  if unit.squad ~= to then
    unit.squad:remove(unit)
    to:add(unit)
    unit.squad = to
  end
  if step % 200 == 199 then
    local weakest, least = 0, -1
    for s = 0, squadCount - 1 do
      local value = strength(squads[s])
      check = (check * 31 + value) % 1000003
      if least < 0 or value < least then
        least = value
        weakest = s
      end
    end
    local squad = squads[weakest]
    for k = squad:getCount() - 1, 0, -1 do
      local member = squad:getObject(k)
      member.hp = member.hp - 7
    end
    for i = 0, unitCount - 1 do
      if units[i].hp <= 0 then
        units[i].squad:remove(units[i])
        seed = (seed * 75 + 74) % 65537
        recruit(i, seed)
        fallen = fallen + 1
      end
    end
  end
end
local sizes = ""
for s = 0, squadCount - 1 do sizes = sizes .. " " .. squads[s]:getCount() end
local time = math.floor(now() - start)
print("result " .. check .. " " .. fallen .. sizes)
print("time_ms " .. time)
