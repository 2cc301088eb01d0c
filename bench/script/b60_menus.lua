-- b60_menus.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 31
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local function words(text)
  local out = {}
  for word in text:gmatch("[^ ]+") do out[#out + 1] = word end
  return out
end

local topics = words("sound video controls game network account display")
local keys = words("volume music voice gamma fov speed")
local flags = words("fullscreen vsync subtitles invert hints")

local named, menus, menuCount = {}, {}, 0
local options = {}
local opens, sets, toggles, backs = 0, 0, 0, 0
local cursor = 0

local function buildMenus(count, round)
  for m = 0, count - 1 do
    local menu = { fields = {} }
    menu.label = "menu of " .. topics[(m + round) % 7 + 1]
    if m == 0 then menu.parentName = "" else menu.parentName = "Menu" .. rand(m) end
    local items = 3 + rand(5)
    for i = 0, items - 1 do
      local kind = rand(3)
      local item
      if kind == 0 then
        item = "open Menu" .. rand(count + 8)
      elseif kind == 1 then
        local key = keys[rand(6) + 1]
        item = "set " .. key .. " " .. rand(11)
      else
        item = "toggle " .. flags[rand(5) + 1]
      end
      menu.fields["item" .. i] = item
    end
    menu.items = items
    named["Menu" .. m] = menu
    menus[m] = menu
  end
  menuCount = count
end

local function clearMenus()
  for m = 0, menuCount - 1 do named["Menu" .. m] = nil; menus[m] = nil end
end

local function number(text)
  return tonumber(text) or 0
end

local function choose(menu, item)
  local space = item:find(" ", 1, true)
  local verb, rest = item:sub(1, space - 1), item:sub(space + 1)
  if verb == "open" then
    local target = named[rest]
    if not target then return menu end
    opens = opens + 1
    return target
  end
  if verb == "set" then
    local w = words(rest)
    options[w[1]] = w[2]
    sets = sets + 1
    return menu
  end
  options[rest] = number(options[rest] or "") ~= 0 and "0" or "1"
  toggles = toggles + 1
  return menu
end

local function press(menu, key)
  if key == "down" then
    cursor = (cursor + 1) % menu.items
  elseif key == "up" then
    cursor = (cursor + menu.items - 1) % menu.items
  elseif key == "enter" then
    local nextMenu = choose(menu, menu.fields["item" .. cursor])
    if nextMenu ~= menu then cursor = 0 end
    return nextMenu
  elseif key == "back" then
    if menu.parentName ~= "" then
      cursor = 0
      backs = backs + 1
      return named[menu.parentName]
    end
  elseif key == "shout" then
    menu.label = menu.label:upper()
  elseif key == "trim" then
    menu.label = menu.label:gsub("menu of ", "")
  end
  return menu
end

local start = now()
local check = 0
local presses = words("down down up enter enter back shout trim down enter")
for round = 0, 799 do
  buildMenus(40, round)
  local menu = menus[0]
  cursor = 0
  for p = 0, 1999 do
    menu = press(menu, presses[rand(10) + 1])
    check = (check * 31 + cursor + #menu.label) % 65521
  end
  check = (check + number(options.volume or "") + number(options.gamma or "") * 3
           + number(options.vsync or "") * 7) % 65521
  clearMenus()
end
local time = now() - start
print("result " .. opens .. " " .. sets .. " " .. toggles .. " " .. backs .. " " .. check .. " " ..
      (options.fov or "") .. " " .. (options.hints or "") .. " " .. (options.music or ""))
print(string.format("time_ms %d", math.floor(time)))
