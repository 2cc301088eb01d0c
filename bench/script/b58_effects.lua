-- b58_effects.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 23
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local expired, dealt = 0, 0

local Poison, Burning, Regen, Shield, Brittle = {}, {}, {}, {}, {}
local classes = { Poison = Poison, Burning = Burning, Regen = Regen, Shield = Shield, Brittle = Brittle }

function Poison.onTurn(self, unit)
  unit.health = unit.health - self.power
  return self.power
end

function Burning.onTurn(self, unit)
  unit.health = unit.health - self.power * 2
  if self.power > 1 then self.power = self.power - 1 end
  return self.power * 2
end

function Burning.onHit(self, unit, amount) return amount + 1 end

function Regen.onTurn(self, unit)
  unit.health = unit.health + self.power > 60 and 60 or unit.health + self.power
  return 0
end

function Shield.onHit(self, unit, amount)
  if amount <= self.power then
    self.power = self.power - amount
    return 0
  end
  amount = amount - self.power
  self.power = 0
  self.turns = 0
  return amount
end

function Brittle.onHit(self, unit, amount) return amount * 3 // 2 end
function Brittle.onEnd(self, unit) unit.armour = unit.armour + 1 end

local function runHook(unit, hook, amount)
  local effects = unit.effects
  for i = 1, #effects do
    local effect = effects[i]
    local method = effect.class[hook]
    if method then amount = method(effect, unit, amount) end
  end
  return amount
end

local function putOn(unit, kind, turns, power)
  local effects = unit.effects
  for i = 1, #effects do
    local effect = effects[i]
    if effect.kind == kind then
      effect.turns = turns
      effect.power = effect.power + 1
      return
    end
  end
  effects[#effects + 1] = { kind = kind, class = classes[kind], turns = turns, power = power }
end

local function endTurn(unit)
  local effects = unit.effects
  for i = #effects, 1, -1 do
    local effect = effects[i]
    effect.turns = effect.turns - 1
    if effect.turns <= 0 then
      if effect.class.onEnd then effect.class.onEnd(effect, unit) end
      table.remove(effects, i)
      expired = expired + 1
    end
  end
end

local function makeUnit(team)
  local health = 40 + rand(20)
  return { team = team, health = health, armour = rand(3), effects = {} }
end

local hurt, hurtSet = {}, {}
local function hit(target, amount)
  amount = runHook(target, "onHit", amount - target.armour)
  if amount > 0 then
    target.health = target.health - amount
    dealt = (dealt + amount) % 65521
    if not hurtSet[target] then
      hurtSet[target] = true
      hurt[#hurt + 1] = target
    end
  end
end

local function main()
  local start = now()
  local kinds = { "Poison", "Burning", "Regen", "Shield", "Brittle" }
  local team = {}
  for t = 0, 1 do
    team[t] = {}
    for i = 1, 12 do team[t][i] = makeUnit(t) end
  end
  local fallen, ticked, hurtCount = 0, 0, 0
  for turn = 0, 51999 do
    local side, foes = team[turn % 2], team[1 - turn % 2]
    for i = 1, #side do
      local unit = side[i]
      ticked = ticked + runHook(unit, "onTurn", 0)
      local target = foes[rand(#foes) + 1]
      hit(target, 4 + rand(8))
      local roll = rand(10)
      if roll < 5 then
        local turns = 2 + rand(4)
        putOn(target, kinds[roll + 1], turns, 1 + rand(3))
      elseif roll < 7 then
        putOn(unit, kinds[roll - 2], 3, 2 + rand(4))
      end
    end
    hurtCount = hurtCount + #hurt
    hurt, hurtSet = {}, {}
    for i = 1, #side do endTurn(side[i]) end
    for t = 0, 1 do
      for i = #team[t], 1, -1 do
        if team[t][i].health <= 0 then
          table.remove(team[t], i)
          team[t][#team[t] + 1] = makeUnit(t)
          fallen = fallen + 1
        end
      end
    end
  end
  local health, worn = 0, 0
  for t = 0, 1 do
    for i = 1, #team[t] do
      local unit = team[t][i]
      health = (health * 3 + unit.health) % 65521
      worn = worn + #unit.effects
    end
  end
  local time = now() - start
  print("result " .. fallen .. " " .. ticked .. " " .. hurtCount .. " " .. dealt .. " " .. expired .. " " ..
        health .. " " .. worn)
  print(string.format("time_ms %.0f", time))
end
main()
