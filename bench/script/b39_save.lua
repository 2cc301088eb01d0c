-- b39_save.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local fieldList = {"callsign", "team", "hp", "most", "pos", "kit"}
local itemName = {[0] = "rope", "medkit", "flare", "grenade", "radio", "ration"}

local function saveUnit(obj)
  local line = tostring(obj[fieldList[1]])
  for k = 2, #fieldList do line = line .. "\t" .. tostring(obj[fieldList[k]]) end
  return line
end

-- The tab-separated fields of a line, in order.
local function fields(line)
  local out, from = {}, 1
  while true do
    local tab = line:find("\t", from, true)
    if not tab then
      out[#out + 1] = line:sub(from)
      return out
    end
    out[#out + 1] = line:sub(from, tab - 1)
    from = tab + 1
  end
end

local function loadUnit(line)
  local obj = {}
  local values = fields(line)
  for k = 1, #values do obj[fieldList[k]] = values[k] end
  return obj
end

local function wordCount(text)
  local _, n = text:gsub("%S+", "")
  return n
end

local function play(obj, seed)
  obj.hp = tonumber(obj.hp) - seed % 9
  if obj.hp <= 0 then obj.hp = obj.most end
  local x, y = obj.pos:match("^(%S+) (%S+)")
  obj.pos = (tonumber(x) + seed % 5 - 2) .. " " .. (tonumber(y) + (seed >> 3) % 5 - 2)
  if seed % 3 == 0 then obj.kit = obj.kit .. " " .. itemName[(seed >> 4) % 6] end
  if wordCount(obj.kit) > 5 then obj.kit = obj.kit:match("^%S+ (.*)$") end
  obj.health = math.floor(tonumber(obj.hp) * 100 / tonumber(obj.most) + 0.5) .. "%"
end

local start = now()
local units, unit, save = 300, {}, {}
local seed = 9
for i = 0, units - 1 do
  seed = (seed * 75 + 74) % 65537
  unit[i] = {
    callsign = "unit" .. i,
    team = seed % 2 ~= 0 and "red" or "blue",
    hp = 60 + seed % 80,
    most = 140,
    pos = (seed % 50) .. " " .. ((seed >> 6) % 50),
    kit = itemName[seed % 6],
  }
end
local same, length = 0, 0
for round = 0, 99 do
  for i = 0, units - 1 do
    save[i] = saveUnit(unit[i])
    length = (length + #save[i]) % 1000003
    unit[i] = nil
  end
  for i = 0, units - 1 do
    unit[i] = loadUnit(save[i])
    if saveUnit(unit[i]) == save[i] then same = same + 1 end
  end
  for i = 0, units - 1 do
    seed = (seed * 75 + 74) % 65537
    play(unit[i], seed)
  end
end
local check, red = 0, 0
for i = 0, units - 1 do
  local u = unit[i]
  check = (check * 31 + tonumber(u.hp) + tonumber(u.pos:match("^%S+")) * 3 + wordCount(u.kit)) % 1000003
  if u.team == "red" then red = red + 1 end
end
local last = unit[units - 1].health .. " " .. unit[units - 1].kit:match("^%S+")
local time = math.floor(now() - start)
print("result " .. same .. " " .. length .. " " .. red .. " " .. check .. " " .. last)
print("time_ms " .. time)
