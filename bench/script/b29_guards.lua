-- b29_guards.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local Guard = {}
Guard.__index = Guard

function Guard:near(x, y, range)
  local dx, dy = self.x - x, self.y - y
  return dx * dx + dy * dy <= range * range
end

function Guard:toward(from, to)
  if from < to then return 1 end
  if from > to then return -1 end
  return 0
end

function Guard:tick(tx, ty)
  local state = self.state
  if state == "patrol" then
    self.x = self.x + self.dir
    if self.x < self.left or self.x > self.right then self.dir = -self.dir end
    if self:near(tx, ty, 40) then self.state = "chase" end
  elseif state == "chase" then
    self.x = self.x + self:toward(self.x, tx)
    self.y = self.y + self:toward(self.y, ty)
    self.stamina = self.stamina - 1
    if self.stamina <= 0 then
      self.state = "rest"
    elseif not self:near(tx, ty, 60) then
      self.state = "patrol"
    end
  elseif state == "rest" then
    self.stamina = self.stamina + 3
    if self.stamina >= 30 then self.state = "patrol" end
  end
  return self.state
end

local function clamp(v, lo, hi)
  if v < lo then return lo end
  if v > hi then return hi end
  return v
end

local start = now()
local guards = {}
for i = 0, 299 do
  local x = i * 7 % 200
  local guard = setmetatable({state = "patrol", stamina = 30}, Guard)
  guard.x = x
  guard.y = i * 13 % 200
  guard.left = x - 20
  guard.right = x + 20
  guard.dir = i % 2 == 0 and 1 or -1
  guards[#guards + 1] = guard
end
local tx, ty, seed, chases, rests = 100, 100, 5, 0, 0
for round = 0, 2499 do
  seed = (seed * 75 + 74) % 65537
  tx = clamp(tx + seed % 3 - 1, 0, 200)
  ty = clamp(ty + (seed >> 2) % 3 - 1, 0, 200)
  for k = 1, #guards do
    local state = guards[k]:tick(tx, ty)
    if state == "chase" then
      chases = chases + 1
    elseif state == "rest" then
      rests = rests + 1
    end
  end
end
local sum = 0
for k = 1, #guards do
  local guard = guards[k]
  sum = (sum * 31 + guard.x * 211 + guard.y + guard.stamina + 10000) % 1000003
end
local time = math.floor(now() - start)
print("result " .. sum .. " " .. chases .. " " .. rests .. " " .. tx .. " " .. ty)
print("time_ms " .. time)
