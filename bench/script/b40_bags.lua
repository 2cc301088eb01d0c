-- b40_bags.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

-- The engine's classes, each with its parent, for isMemberOfClass and getClassName.
local engineParent = {SimSet = "SimObject", ScriptObject = "SimObject"}
local Object = {}
Object.__index = Object
function Object:getClassName() return self.className end
function Object:isMemberOfClass(name)
  local class = self.className
  while class do
    if class == name then return true end
    class = engineParent[class]
  end
  return false
end
function Object:isMethod(name) return type(self[name]) == "function" end
function Object:delete()
  if self.owner then self.owner:remove(self) end
end

local function class(parent)
  local c = setmetatable({}, {__index = parent})
  c.__index = c
  return c
end

-- A set keeps its members in order; removing one closes the gap.
local SimSet = class(Object)
local function newSet() return setmetatable({className = "SimSet", members = {}}, SimSet) end
function SimSet:add(obj)
  self.members[#self.members + 1] = obj
  obj.owner = self
end
function SimSet:remove(obj)
  local members = self.members
  for k = 1, #members do
    if members[k] == obj then
      table.remove(members, k)
      obj.owner = nil
      return
    end
  end
end
function SimSet:getCount() return #self.members end
function SimSet:getObject(k) return self.members[k + 1] end

local Item = class(Object)
local Weapon, Armor, Potion, Junk = class(Item), class(Item), class(Item), class(Item)
function Item:price() return self.worth end
function Weapon:price() return Item.price(self) + self.damage * 2 end
function Armor:price() return Item.price(self) + self.guard * 3 end
function Potion:price() return Item.price(self) * self.charges end
function Potion:use()
  self.charges = self.charges - 1
  return self.charges <= 0
end

local function makeItem(seed)
  local item
  local kind = seed % 4
  if kind == 0 then
    item = setmetatable({class = "Weapon", damage = 4 + seed % 9}, Weapon)
  elseif kind == 1 then
    item = setmetatable({class = "Armor", guard = 1 + seed % 5}, Armor)
  elseif kind == 2 then
    item = setmetatable({class = "Potion", charges = 1 + seed % 3}, Potion)
  else
    item = setmetatable({class = "Junk"}, Junk)
  end
  item.className = "ScriptObject"
  item.worth = 5 + (seed >> 2) % 20
  item.weight = 1 + (seed >> 5) % 6
  return item
end

local function weigh(set)
  local sum = 0
  for k = 0, set:getCount() - 1 do
    local obj = set:getObject(k)
    if obj:isMemberOfClass("SimSet") then
      sum = sum + weigh(obj) + 1
    else
      sum = sum + obj.weight
    end
  end
  return sum
end

-- Adds each item's price to total and counts the items by class in counted[name].
local total, counted = 0, {}
local function appraise(set)
  for k = 0, set:getCount() - 1 do
    local obj = set:getObject(k)
    if obj:getClassName() == "SimSet" then
      appraise(obj)
    else
      local class = obj.class
      if class == "Weapon" or class == "Armor" then
        counted.gear = counted.gear + 1
      elseif class == "Potion" then
        counted.potion = counted.potion + 1
      else
        counted.other = counted.other + 1
      end
      total = total + obj:price()
    end
  end
end

-- Uses every potion once, deleting those used up; returns how many were deleted.
local function drink(set)
  local gone = 0
  for k = set:getCount() - 1, 0, -1 do
    local obj = set:getObject(k)
    if obj:isMemberOfClass("SimSet") then
      gone = gone + drink(obj)
    elseif obj:isMethod("use") and obj:use() then
      obj:delete()
      gone = gone + 1
    end
  end
  return gone
end

local start = now()
local pack = newSet()
local bags, bag = 6, {}
for b = 0, bags - 1 do
  bag[b] = newSet()
  pack:add(bag[b])
end
local seed = 17
for i = 0, 239 do
  seed = (seed * 75 + 74) % 65537
  local item = makeItem(seed)
  if seed % 7 == 0 then pack:add(item) else bag[(seed >> 3) % bags]:add(item) end
end
local gold, drunk, check = 0, 0, 0
for round = 0, 599 do
  -- Items move from bag to bag.
  for m = 0, 39 do
    seed = (seed * 75 + 74) % 65537
    local from, to = bag[seed % bags], bag[(seed >> 4) % bags]
    if from:getCount() > 0 and from ~= to then
      local item = from:getObject((seed >> 7) % from:getCount())
      from:remove(item)
      to:add(item)
    end
  end
  total = 0
  counted.gear, counted.potion, counted.other = 0, 0, 0
  appraise(pack)
  local weight = weigh(pack)
  check = (check * 31 + total * 7 + weight + counted.gear * 3 + counted.potion) % 1000003
  if round % 3 == 2 then drunk = drunk + drink(pack) end
  -- The heaviest bag sells its dearest item; new items are bought while the pack is light.
  local heaviest = bag[0]
  for b = 1, bags - 1 do
    if weigh(bag[b]) > weigh(heaviest) then heaviest = bag[b] end
  end
  local dearest = nil
  for k = 0, heaviest:getCount() - 1 do
    local item = heaviest:getObject(k)
    if dearest == nil or item:price() > dearest:price() then dearest = item end
  end
  if dearest ~= nil then
    gold = gold + dearest:price()
    dearest:delete()
  end
  while weigh(pack) < 700 do
    seed = (seed * 75 + 74) % 65537
    bag[(seed >> 3) % bags]:add(makeItem(seed))
  end
end
local loose = 0
for k = 0, pack:getCount() - 1 do
  if not pack:getObject(k):isMemberOfClass("SimSet") then loose = loose + 1 end
end
local sizes = ""
for b = 0, bags - 1 do sizes = sizes .. " " .. bag[b]:getCount() end
local time = math.floor(now() - start)
print("result " .. gold .. " " .. drunk .. " " .. loose .. " " .. check .. sizes)
print("time_ms " .. time)
