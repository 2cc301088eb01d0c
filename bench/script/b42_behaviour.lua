-- b42_behaviour.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

-- Each class is a table of methods whose missing ones come from the class above it.
local function class(parent)
  local c = {}
  c.__index = c
  if parent then setmetatable(c, parent) end
  return c
end

local BTNode = class()
local Composite = class(BTNode)
local Selector, Sequence, Inverter = class(Composite), class(Composite), class(Composite)
local Condition, Action = class(BTNode), class(BTNode)
local IsHurt, EnemyNear, HasAmmo = class(Condition), class(Condition), class(Condition)
local Heal, Shoot, Reload, Advance = class(Action), class(Action), class(Action), class(Action)

enemyPlace = {}

function BTNode.tick(self, unit)
  self.ticks = self.ticks + 1
  local status = self:run(unit)
  if status == "success" then self.wins = self.wins + 1 end
  return status
end

function BTNode.run(self, unit)
  return "failure"
end

function Composite.add(self, child)
  self.child[self.count] = child
  self.count = self.count + 1
  return self
end

function Selector.run(self, unit)
  for i = 0, self.count - 1 do
    local status = self.child[i]:tick(unit)
    if status ~= "failure" then return status end
  end
  return Composite.run(self, unit)
end

function Sequence.run(self, unit)
  for i = 0, self.count - 1 do
    local status = self.child[i]:tick(unit)
    if status ~= "success" then return status end
  end
  return "success"
end

function Inverter.run(self, unit)
  local status = self.child[0]:tick(unit)
  if status == "success" then
    return "failure"
  elseif status == "failure" then
    return "success"
  end
  return "running"
end

function Condition.run(self, unit)
  return self:holds(unit) and "success" or "failure"
end

function IsHurt.holds(self, unit)
  return unit.health < self.below
end

function EnemyNear.holds(self, unit)
  local gap = unit.place - enemyPlace[unit.side]
  return gap * gap <= self.range * self.range
end

function HasAmmo.holds(self, unit)
  return unit.ammo > 0
end

function Action.run(self, unit)
  self.used = self.used + 1
  unit.stamina = unit.stamina - self.cost
  if unit.stamina < 0 then
    unit.stamina = unit.stamina + 12
    return "running"
  end
  unit.last = self.label
  return "success"
end

function Heal.run(self, unit)
  unit.health = unit.health + 9 > 100 and 100 or unit.health + 9
  return Action.run(self, unit)
end

function Shoot.run(self, unit)
  unit.ammo = unit.ammo - 1
  unit.score = unit.score + 3
  enemyPlace[unit.side] = (enemyPlace[unit.side] * 5 + 3) % 41
  return Action.run(self, unit)
end

function Reload.run(self, unit)
  unit.ammo = unit.ammo + 4
  return Action.run(self, unit)
end

function Advance.run(self, unit)
  unit.place = unit.place + (unit.place < enemyPlace[unit.side] and 1 or -1)
  unit.health = unit.health - math.fmod(unit.place, 4)
  return Action.run(self, unit)
end

local function node(kind, label)
  return setmetatable({label = label, count = 0, ticks = 0, wins = 0, used = 0, child = {}}, kind)
end

unit = {}

local function main()
  local start = now()
  local hurt = node(IsHurt, "hurt")
  hurt.below = 40
  local near = node(EnemyNear, "near")
  near.range = 3
  local heal = node(Heal, "heal")
  heal.cost = 5
  local shoot = node(Shoot, "shoot")
  shoot.cost = 2
  local reload = node(Reload, "reload")
  reload.cost = 3
  local advance = node(Advance, "advance")
  advance.cost = 1
  local ammo = node(HasAmmo, "ammo")
  local noAmmo = node(Inverter, "noAmmo"):add(ammo)
  local root = node(Selector, "root")
                 :add(node(Sequence, "mend"):add(hurt):add(heal))
                 :add(node(Sequence, "fight"):add(near):add(ammo):add(shoot))
                 :add(node(Sequence, "arm"):add(noAmmo):add(reload))
                 :add(advance)

  local units = 30
  for i = 0, units - 1 do
    unit[i] = {side = i % 3, place = i % 41, health = 50 + i, ammo = i % 4, stamina = 20, score = 0, last = ""}
  end
  for side = 0, 2 do enemyPlace[side] = 10 + side * 9 end

  local check = 0
  for turn = 0, 2499 do
    for i = 0, units - 1 do
      local u = unit[i]
      local status = root:tick(u)
      check = (check * 7 + #status + #u.last) % 65521
    end
  end
  local score = 0
  for i = 0, units - 1 do score = score + unit[i].score end
  local time = now() - start
  print("result " .. check .. " " .. score .. " " .. root.ticks .. " " .. root.wins .. " " .. shoot.used .. " " ..
        heal.used .. " " .. advance.used .. " " .. unit[7].last)
  print(string.format("time_ms %.0f", time))
end
main()
