-- b59_craft.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 29
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local function words(text)
  local out = {}
  for word in text:gmatch("[^ ]+") do out[#out + 1] = word end
  return out
end

local stock, recipe = {}, {}
local logItem, logDelta, logSize = {}, {}, 0
local crafted, undone = 0, 0

local function change(item, delta)
  stock[item] = stock[item] + delta
  logSize = logSize + 1
  logItem[logSize], logDelta[logSize] = item, delta
end

local function take(item, count)
  local have = stock[item]
  if have >= count then
    change(item, -count)
    return true
  end
  local parts = recipe[item]
  if parts == nil then return false end
  if have > 0 then change(item, -have) end
  for made = have, count - 1 do
    for w = 1, #parts, 2 do
      if not take(parts[w + 1], tonumber(parts[w])) then return false end
    end
    crafted = crafted + 1
  end
  return true
end

local function order(item, count)
  local mark = logSize
  if take(item, count) then
    logSize = 0
    return true
  end
  while logSize > mark do
    stock[logItem[logSize]] = stock[logItem[logSize]] - logDelta[logSize]
    logSize = logSize - 1
    undone = undone + 1
  end
  return false
end

local function listStock(items)
  local line = {}
  for _, item in ipairs(items) do
    if stock[item] > 0 then line[#line + 1] = item .. "=" .. stock[item] end
  end
  return table.concat(line, " ")
end

local function main()
  local start = now()
  local raw = words("ore coal wood hide herb water")
  recipe.ingot = words("2 ore 1 coal")
  recipe.plank = words("2 wood")
  recipe.leather = words("2 hide")
  recipe.grip = words("1 leather 1 plank")
  recipe.blade = words("3 ingot")
  recipe.sword = words("1 blade 1 grip")
  recipe.string = words("1 hide")
  recipe.bow = words("3 plank 2 string")
  recipe.arrows = words("1 plank 1 ingot")
  recipe.potion = words("2 herb 1 water")
  recipe.shield = words("4 plank 2 ingot 1 leather")
  recipe.armour = words("5 leather 2 ingot 1 grip")
  recipe.kit = words("1 sword 1 shield 2 potion")
  recipe.quiver = words("1 bow 3 arrows 1 leather")
  local goods = words("sword bow arrows potion shield armour kit quiver ingot grip")
  local items = words("ore coal wood hide herb water " ..
                      "ingot plank leather grip blade sword string bow arrows potion shield armour kit quiver")
  for _, item in ipairs(items) do stock[item] = 0 end
  local met, refused, check, line = 0, 0, 0, ""
  for day = 0, 219999 do
    for d = 1, 3 do
      local item = raw[rand(6) + 1]
      change(item, 1 + rand(5))
    end
    for o = 1, 2 do
      local want = goods[rand(10) + 1]
      if order(want, 1 + rand(2)) then met = met + 1 else refused = refused + 1 end
    end
    if day % 500 == 499 then
      line = listStock(items)
      check = (check * 7 + #line + #words(line)) % 65521
    end
  end
  local time = now() - start
  print("result " .. met .. " " .. refused .. " " .. crafted % 65521 .. " " .. undone % 65521 .. " " .. check ..
        " " .. line)
  print(string.format("time_ms %.0f", time))
end
main()
