-- b38_events.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local hp = {}
local listener, listenerMethod, listenerCount = {}, {}, {}
local pool = {}
local posted = 0
local post

local Listener = {}
Listener.__index = Listener
function Listener:note(a)
  self.heard = self.heard + 1
  self.sum = (self.sum * 7 + a) % 100003
end

local function class(parent)
  local c = setmetatable({}, {__index = parent})
  c.__index = c
  return c
end
local Tracker, Scorer, Medic, Logger = class(Listener), class(Listener), class(Listener), class(Listener)

function Tracker:onHit(who, amount)
  self:note(amount)
  hp[who] = hp[who] - amount
  if hp[who] <= 0 then
    hp[who] = 100
    post("death", who, self.tag)
  elseif hp[who] < 35 then
    post("heal", who, 40 - hp[who])
  end
end

function Scorer:onHit(who, amount)
  self:note(who)
  self.total = (self.total or 0) + amount
  if amount > (self.best or 0) then self.best = amount end
end

function Scorer:onDeath(who, by)
  self:note(who)
  self.kills = (self.kills or 0) + 1
end

function Medic:onHeal(who, amount)
  self:note(amount)
  if self.charges <= 0 then return end
  self.charges = self.charges - 1
  hp[who] = hp[who] + amount
  if hp[who] > 100 then hp[who] = 100 end
end

function Medic:onMove(who, where)
  self:note(where)
  if where % 5 == 0 then self.charges = self.charges + 2 end
end

function Logger:onAny(who, what)
  self:note(#tostring(what))
  self.last = who .. ":" .. what
end

local function subscribe(event, obj, method)
  local n = listenerCount[event]
  listener[event][n] = obj
  listenerMethod[event][n] = method
  listenerCount[event] = n + 1
end

-- Takes the object off the event's list, keeping the others' order; false if it was not on it.
local function unsubscribe(event, obj)
  local n = listenerCount[event]
  local objs, methods = listener[event], listenerMethod[event]
  for i = 0, n - 1 do
    if objs[i] == obj then
      for j = i + 1, n - 1 do
        objs[j - 1] = objs[j]
        methods[j - 1] = methods[j]
      end
      listenerCount[event] = n - 1
      return true
    end
  end
  return false
end

function post(event, a, b)
  posted = posted + 1
  local objs, methods = listener[event], listenerMethod[event]
  for i = 0, listenerCount[event] - 1 do
    local obj = objs[i]
    obj[methods[i]](obj, a, b)
  end
end

local function makeListener(cls, tag, event, method)
  local obj = setmetatable({tag = tag, event = event, method = method, heard = 0, sum = 0, charges = 3}, cls)
  subscribe(event, obj, method)
  pool[#pool + 1] = obj
  return obj
end

local start = now()
local eventName = {[0] = "hit", "heal", "death", "move"}
for e = 0, 3 do
  listener[eventName[e]], listenerMethod[eventName[e]], listenerCount[eventName[e]] = {}, {}, 0
end
local units = 24
for u = 0, units - 1 do hp[u] = 100 end
makeListener(Tracker, "t0", "hit", "onHit")
for k = 0, 2 do
  makeListener(Scorer, "s" .. k, "hit", "onHit")
  makeListener(Scorer, "k" .. k, "death", "onDeath")
  makeListener(Medic, "m" .. k, "heal", "onHeal")
  makeListener(Medic, "w" .. k, "move", "onMove")
end
for e = 0, 3 do makeListener(Logger, "l" .. e, eventName[e], "onAny") end
local seed, moves = 5, 0
for step = 0, 199999 do
  seed = (seed * 75 + 74) % 65537
  local who = seed % units
  local kind = (seed >> 5) % 10
  if kind < 7 then
    post("hit", who, 3 + (seed >> 3) % 17)
  elseif kind < 9 then
    moves = moves + 1
    post("move", who, moves)
  else
    post("heal", who, 10)
  end
  if step % 97 == 96 then
    -- One listener other than the tracker drops out, or comes back at the end of its list.
    local obj = pool[2 + (seed >> 7) % (#pool - 1)]
    if not unsubscribe(obj.event, obj) then subscribe(obj.event, obj, obj.method) end
  end
end
local check, heard = 0, 0
for k = 1, #pool do
  local obj = pool[k]
  heard = heard + obj.heard
  check = (check * 31 + obj.sum + (obj.total or 0) + (obj.kills or 0) * 3 + obj.charges) % 1000003
end
local total = 0
for u = 0, units - 1 do total = total + hp[u] end
local last = pool[#pool].last
local time = math.floor(now() - start)
print("result " .. posted .. " " .. heard .. " " .. total .. " " .. check .. " " .. last)
print("time_ms " .. time)
