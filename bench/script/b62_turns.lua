-- b62_turns.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 11
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local hits, stuns, heals, moves = 0, 0, 0, 0

-- The set's own moves: a member put before another, at the front, at the back.
local function indexOf(set, unit)
  for i = 1, #set do
    if set[i] == unit then return i end
  end
end

local function reorderChild(set, unit, target)
  if unit == target then return end
  table.remove(set, indexOf(set, unit))
  table.insert(set, indexOf(set, target), unit)
end

local function bringToFront(set, unit)
  reorderChild(set, unit, set[1])
end

local function pushToBack(set, unit)
  local from = indexOf(set, unit)
  if from ~= #set then
    table.remove(set, from)
    set[#set + 1] = unit
  end
end

local function removeMember(set, unit)
  table.remove(set, indexOf(set, unit))
end

local Unit = {}
Unit.__index = Unit

function Unit:firstEnemy(set)
  for i = 1, #set do
    local other = set[i]
    if other.team ~= self.team and other.hp > 0 then return other end
  end
  return nil
end

function Unit:lastEnemy(set)
  for i = #set, 1, -1 do
    local other = set[i]
    if other.team ~= self.team and other.hp > 0 then return other end
  end
  return nil
end

function Unit:weakestAlly(set)
  local best = nil
  for i = 1, #set do
    local other = set[i]
    if other.team == self.team and other.hp > 0 and (not best or other.hp < best.hp) then best = other end
  end
  return best
end

function Unit:hurt(damage)
  self.hp = self.hp - damage
  self.wounds = self.wounds + 1
  hits = hits + 1
end

local Knight = setmetatable({}, Unit)
Knight.__index = Knight
function Knight:act(set)
  local target = self:firstEnemy(set)
  if not target then return 0 end
  target:hurt(3 + rand(4))
  return 1
end

local Archer = setmetatable({}, Unit)
Archer.__index = Archer
function Archer:act(set)
  local target = self:lastEnemy(set)
  if not target then return 0 end
  target:hurt(2 + rand(3))
  if rand(5) == 0 then
    target.stunned = 2
    stuns = stuns + 1
  end
  return 2
end

local Healer = setmetatable({}, Unit)
Healer.__index = Healer
function Healer:act(set)
  local ally = self:weakestAlly(set)
  if not ally or ally.hp >= 16 then return 0 end
  ally.hp = ally.hp + 4
  if ally.wounds > 0 then ally.wounds = ally.wounds - 1 end
  ally.haste = 1
  heals = heals + 1
  return 3
end

local function rollInitiative(set)
  for i = 1, #set do
    local unit = set[i]
    unit.initiative = unit.speed * 2 + rand(6) - unit.wounds
  end
end

local function sortByInitiative(set)
  for i = 2, #set do
    local unit = set[i]
    local j = i
    while j > 1 and set[j - 1].initiative < unit.initiative do j = j - 1 end
    if j ~= i then
      reorderChild(set, unit, set[j])
      moves = moves + 1
    end
  end
end

local function applyStates(set)
  local hasted, stunned = {}, {}
  for i = 1, #set do
    local unit = set[i]
    if unit.stunned > 0 then
      stunned[#stunned + 1] = unit
    elseif unit.haste > 0 then
      hasted[#hasted + 1] = unit
      unit.haste = unit.haste - 1
    end
  end
  for i = #hasted, 1, -1 do bringToFront(set, hasted[i]) end
  for i = 1, #stunned do pushToBack(set, stunned[i]) end
end

local function sidesLeft(set)
  local first = set[1].team
  for i = 2, #set do
    if set[i].team ~= first then return 2 end
  end
  return 1
end

local fallen = {}

local function removeFallen(set)
  for i = #set, 1, -1 do
    local unit = set[i]
    if unit.hp <= 0 then
      removeMember(set, unit)
      fallen[#fallen + 1] = unit
    end
  end
end

local classes = { Knight, Archer, Knight, Healer, Archer }

local function makeArmies(set, round)
  for i = 0, 23 do
    local unit = setmetatable({}, classes[(i + round) % 5 + 1])
    unit.tag = i
    unit.team = i % 2
    unit.speed = 1 + rand(5)
    unit.hp = 14 + rand(8)
    unit.wounds = 0
    unit.haste = 0
    unit.stunned = 0
    set[#set + 1] = unit
  end
end

local start = now()
local check, turns = 0, 0
local set = {}
for round = 0, 2999 do
  makeArmies(set, round)
  local turn = 0
  while turn < 40 and sidesLeft(set) == 2 do
    rollInitiative(set)
    sortByInitiative(set)
    applyStates(set)
    local i = 1
    while i <= #set do
      local unit = set[i]
      if unit.stunned > 0 then
        unit.stunned = unit.stunned - 1
      elseif unit.hp > 0 then
        check = (check * 31 + unit.tag * 4 + unit:act(set)) % 65521
      end
      i = i + 1
    end
    removeFallen(set)
    turns = turns + 1
    turn = turn + 1
  end
  check = (check * 7 + set[1].tag + #set * 5 + #fallen) % 65521
  set, fallen = {}, {}
end
local time = now() - start
print("result " .. hits .. " " .. stuns .. " " .. heals .. " " .. moves .. " " .. turns .. " " .. check)
print(string.format("time_ms %d", math.floor(time)))
