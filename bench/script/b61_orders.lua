-- b61_orders.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 7
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local Unit = {}
Unit.__index = Unit
function Unit:range() return 3 end
function Unit:power() return 4 + self.rank end

local Soldier = setmetatable({}, Unit)
Soldier.__index = Soldier
Soldier.name = "Soldier"

local Sniper = setmetatable({}, Unit)
Sniper.__index = Sniper
Sniper.name = "Sniper"
function Sniper:range() return Unit.range(self) + 4 end
function Sniper:power() return Unit.power(self) * 2 end

local Medic = setmetatable({}, Unit)
Medic.__index = Medic
Medic.name = "Medic"
function Medic:power() return 2 end

local classes = { Soldier, Sniper, Medic, Soldier }
local shots, steps, heals, rests = 0, 0, 0, 0
local fallen = {}

local function distance(a, b)
  return math.abs(a.x - b.x) + math.abs(a.y - b.y)
end

local function nearestEnemy(unit, set)
  local best, bestDistance = nil, 1000
  for i = 1, #set do
    local other = set[i]
    if other.team ~= unit.team then
      local d = distance(unit, other)
      if d < bestDistance then best, bestDistance = other, d end
    end
  end
  return best
end

local score, act = {}, {}

function score.Shoot(unit, set)
  local enemy = nearestEnemy(unit, set)
  if not enemy or distance(unit, enemy) > unit:range() then return 0 end
  return 10 + unit:power() - enemy.hp / 4
end

function score.Advance(unit, set)
  local enemy = nearestEnemy(unit, set)
  if not enemy then return 0 end
  return distance(unit, enemy) > unit:range() and 8 or 1
end

function score.Heal(unit, set)
  if unit.class ~= "Medic" then return 0 end
  local worst = 100
  for i = 1, #set do
    local other = set[i]
    if other.team == unit.team and other.hp < worst then worst = other.hp end
  end
  return worst < 12 and 20 - worst or 0
end

function score.Rest(unit, set)
  return unit.hp < 6 and 9 or 2
end

function act.Shoot(unit, set)
  local enemy = nearestEnemy(unit, set)
  enemy.hp = enemy.hp - (unit:power() + rand(3))
  shots = shots + 1
  if enemy.hp <= 0 then
    for i = 1, #set do
      if set[i] == enemy then table.remove(set, i); break end
    end
    fallen[#fallen + 1] = enemy
  end
end

function act.Advance(unit, set)
  local enemy = nearestEnemy(unit, set)
  if enemy.x ~= unit.x then
    unit.x = unit.x + (enemy.x > unit.x and 1 or -1)
  elseif enemy.y ~= unit.y then
    unit.y = unit.y + (enemy.y > unit.y and 1 or -1)
  end
  steps = steps + 1
end

function act.Heal(unit, set)
  for i = 1, #set do
    local other = set[i]
    if other.team == unit.team and other.hp < 12 then other.hp = other.hp + 3 end
  end
  heals = heals + 1
end

function act.Rest(unit, set)
  unit.hp = unit.hp + 1
  rests = rests + 1
end

local orders = { "Shoot", "Advance", "Hide", "Heal", "Rest" }

local function plan(unit, set)
  local best, bestScore = "", -1
  for o = 1, #orders do
    local order = orders[o]
    local f = score[order]
    if f then
      local s = f(unit, set)
      if s > bestScore then best, bestScore = order, s end
    end
  end
  return best
end

local function makeSquads(set, round)
  for i = 0, 19 do
    local class = classes[(i + round) % 4 + 1]
    local unit = setmetatable({ class = class.name }, class)
    unit.team = i % 2
    unit.x = unit.team * 12 + rand(4)
    unit.y = rand(16)
    unit.hp = 12 + rand(8)
    unit.rank = rand(3)
    set[#set + 1] = unit
  end
end

local start = now()
local check, turns = 0, 0
local set = {}
for round = 0, 299 do
  makeSquads(set, round)
  local turn = 0
  while turn < 40 and #set > 1 do
    local i = 1
    while i <= #set do
      local unit = set[i]
      local order = plan(unit, set)
      act[order](unit, set)
      check = (check * 17 + #order + unit.hp) % 65521
      i = i + 1
    end
    turns = turns + 1
    turn = turn + 1
  end
  check = (check + #set * 5 + #fallen) % 65521
  set, fallen = {}, {}
end
local time = now() - start
print("result " .. shots .. " " .. steps .. " " .. heals .. " " .. rests .. " " .. turns .. " " .. check)
print(string.format("time_ms %d", math.floor(time)))
