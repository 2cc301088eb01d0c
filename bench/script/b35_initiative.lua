-- b35_initiative.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local size = 16
local cell = {}
local heap, heapCount = {}, 0
local nextId = 1

local Unit = {}
Unit.__index = Unit
function Unit:act(time)
  self.next = time + self.speed
  self.turns = self.turns + 1
end
function Unit:step(dx, dy)
  local x = (self.x + dx + size) % size
  local y = (self.y + dy + size) % size
  if cell[x][y] then return false end
  cell[self.x][self.y] = false
  cell[x][y] = self
  self.x, self.y = x, y
  return true
end

local Rifleman = setmetatable({}, Unit)
Rifleman.__index = Rifleman
function Rifleman:act(time)
  for d = 1, size - 1 do
    local other = cell[(self.x + d) % size][self.y]
    if other and other.side ~= self.side then
      other.hp = other.hp - (9 - (d >> 1))
      break
    end
  end
  Unit.act(self, time)
end

local Medic = setmetatable({}, Unit)
Medic.__index = Medic
function Medic:act(time)
  local best = false
  for dy = -1, 1 do
    local other = cell[self.x][(self.y + dy + size) % size]
    if other and other.side == self.side and other.hp < 40 and (not best or other.hp < best.hp) then
      best = other
    end
  end
  if best then best.hp = best.hp + 6 end
  Unit.act(self, time)
end

local Scout = setmetatable({}, Unit)
Scout.__index = Scout
function Scout:act(time)
  local way = (time + self.turns) % 4
  if way == 0 then self:step(1, 0)
  elseif way == 1 then self:step(0, 1)
  elseif way == 2 then self:step(-1, 0)
  else self:step(0, -1) end
  Unit.act(self, time)
end

local function before(a, b)
  if a.next ~= b.next then return a.next < b.next end
  return a.id < b.id
end

local function push(unit)
  local at = heapCount
  heapCount = heapCount + 1
  while at > 0 do
    local up = (at - 1) >> 1
    if not before(unit, heap[up]) then break end
    heap[at] = heap[up]
    at = up
  end
  heap[at] = unit
end

local function pop()
  local top = heap[0]
  heapCount = heapCount - 1
  local last = heap[heapCount]
  local at = 0
  while true do
    local child = at * 2 + 1
    if child >= heapCount then break end
    if child + 1 < heapCount and before(heap[child + 1], heap[child]) then child = child + 1 end
    if not before(heap[child], last) then break end
    heap[at] = heap[child]
    at = child
  end
  heap[at] = last
  return top
end

local classes = {[0] = Rifleman, Medic, Scout}

local function enlist(seed, time)
  local kind = seed % 3
  local x = (seed >> 2) % size
  local y = (seed >> 6) % size
  while cell[x][y] do
    x = (x + 1) % size
    if x == 0 then y = (y + 1) % size end
  end
  local unit = setmetatable({id = nextId, side = (seed >> 10) % 2, hp = 30 + seed % 20,
                             speed = 3 + kind * 2 + seed % 3, x = x, y = y, turns = 0}, classes[kind])
  nextId = nextId + 1
  cell[x][y] = unit
  unit.next = time + unit.speed
  push(unit)
end

local start = now()
for x = 0, size - 1 do
  cell[x] = {}
  for y = 0, size - 1 do cell[x][y] = false end
end
local seed = 5
for i = 0, 119 do
  seed = (seed * 75 + 74) % 65537
  enlist(seed, 0)
end
local fallen, check = 0, 0
for turn = 0, 149999 do
  local unit = pop()
  local time = unit.next
  if unit.hp <= 0 then
    cell[unit.x][unit.y] = false
    check = (check * 31 + unit.turns) % 1000003
    fallen = fallen + 1
    seed = (seed * 75 + 74) % 65537
    enlist(seed, time)
  else
    unit:act(time)
    push(unit)
  end
end
local hp = 0
for i = 0, heapCount - 1 do hp = hp + heap[i].hp end
local time = math.floor(now() - start)
print("result " .. check .. " " .. fallen .. " " .. hp)
print("time_ms " .. time)
