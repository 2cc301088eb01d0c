-- b64_workshop.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 3
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local started, idle, shipped, expired, earned = 0, 0, 0, 0, 0
local made = {}

local Stock = {}
Stock.__index = Stock
function Stock:count(item) return self[item] or 0 end
function Stock:put(item, n) self[item] = self:count(item) + n end

local Recipe = {}
Recipe.__index = Recipe

function Recipe:canMake(stock)
  for k = 1, #self.need do
    if stock:count(self.need[k]) < self.amount[k] then return false end
  end
  return true
end

function Recipe:start(stock)
  for k = 1, #self.need do stock:put(self.need[k], -self.amount[k]) end
end

function Recipe:finish(stock)
  stock:put(self.output, self.yield)
  made[self.output] = (made[self.output] or 0) + self.yield
end

local recipes, book = {}, {}

-- Recipes are written "output yield turns price : need amount need amount ...".
local function addRecipe(line)
  local w = words(line)
  local recipe = setmetatable({ output = w[1], yield = tonumber(w[2]), turns = tonumber(w[3]),
    price = tonumber(w[4]), need = {}, amount = {} }, Recipe)
  for i = 6, #w, 2 do
    recipe.need[#recipe.need + 1] = w[i]
    recipe.amount[#recipe.amount + 1] = tonumber(w[i + 1])
  end
  recipes[recipe.output] = recipe
  book[#book + 1] = recipe
end

local function nextStep(item, stock, depth)
  local recipe = recipes[item]
  if depth > 4 or not recipe then return nil end
  if recipe:canMake(stock) then return recipe end
  for k = 1, #recipe.need do
    local need = recipe.need[k]
    if stock:count(need) < recipe.amount[k] then
      local step = nextStep(need, stock, depth + 1)
      if step then return step end
    end
  end
  return nil
end

local Crafter = {}
Crafter.__index = Crafter

function Crafter:work(stock, board)
  if self.busy > 0 then
    self.busy = self.busy - 1
    if self.busy == 0 then self.making:finish(stock) end
    return
  end
  for i = 1, #board do
    local step = nextStep(board[i].item, stock, 0)
    if step then
      step:start(stock)
      self.making = step
      self.busy = step.turns + self.slowness
      started = started + 1
      return
    end
  end
  idle = idle + 1
end

local function shipOrders(stock, board, turn)
  local i = 1
  while i <= #board do
    local order = board[i]
    if stock:count(order.item) > 0 then
      stock:put(order.item, -1)
      earned = earned + recipes[order.item].price
      shipped = shipped + 1
      table.remove(board, i)
    elseif order.due < turn then
      expired = expired + 1
      table.remove(board, i)
    else
      i = i + 1
    end
  end
end

local start = now()
local check = 0
local raw = words("ore wood hide fibre coal")
local wanted = words("sword shield bow armour arrows sword bow")
addRecipe("ingot 1 2 3 : ore 2 coal 1")
addRecipe("plank 2 1 1 : wood 1")
addRecipe("leather 1 2 2 : hide 2")
addRecipe("cloth 1 2 2 : fibre 3")
addRecipe("nails 4 1 1 : ingot 1")
addRecipe("grip 1 1 4 : leather 1 plank 1")
addRecipe("blade 1 3 9 : ingot 2 coal 1")
addRecipe("sword 1 3 20 : blade 1 grip 1")
addRecipe("shield 1 3 16 : plank 3 nails 4 leather 1")
addRecipe("bow 1 2 12 : plank 2 cloth 1")
addRecipe("arrows 6 1 8 : plank 1 nails 2")
addRecipe("armour 1 4 30 : leather 3 cloth 2 nails 2")
local crew = {}
for c = 0, 4 do crew[#crew + 1] = setmetatable({ slowness = c % 2, busy = 0 }, Crafter) end
for season = 0, 39 do
  local stock = setmetatable({}, Stock)
  local board = {}
  for turn = 0, 999 do
    for r = 1, 5 do stock:put(raw[r], rand(3)) end
    if rand(3) == 0 then
      local order = { item = wanted[rand(7) + 1] }
      order.due = turn + 15 + rand(20)
      board[#board + 1] = order
    end
    for c = 1, #crew do crew[c]:work(stock, board) end
    shipOrders(stock, board, turn)
  end
  for i = 1, #book do check = (check * 31 + stock:count(book[i].output)) % 65521 end
  for r = 1, 5 do check = (check * 31 + stock:count(raw[r])) % 65521 end
  check = (check * 7 + #board) % 65521
  for c = 1, #crew do crew[c].busy = 0 end
end
local time = now() - start
print("result " .. started .. " " .. idle .. " " .. shipped .. " " .. expired .. " " .. earned .. " " ..
  made.sword .. " " .. made.nails .. " " .. check)
print(string.format("time_ms %d", math.floor(time)))
