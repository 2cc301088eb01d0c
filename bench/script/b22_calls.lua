-- b22_calls.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function describeUnit(name, team, x, y, health, armor)
  return name .. "/" .. team .. "@" .. x .. "," .. y .. " hp" .. health .. " ar" .. armor
end

local function rankOf(kills, shots, hits, turns, bonus, penalty, level)
  local score = kills * 10 + hits * 2 - shots + bonus - penalty + level * turns
  if score > 200 then return "elite" end
  if score > 100 then return "veteran" end
  if score > 40 then return "regular" end
  return "recruit"
end

local function joinEight(a, b, c, d, e, f, g, h)
  return a .. " " .. b .. " " .. c .. " " .. d .. " " .. e .. " " .. f .. " " .. g .. " " .. h
end

local function pickText(which, first, second, third, fourth, fifth)
  local k = which % 5
  if k == 0 then return first end
  if k == 1 then return second end
  if k == 2 then return third end
  if k == 3 then return fourth end
  return fifth
end

local function main()
  local start = now()
  local check = 0
  local ranks = ""
  local text
  for i = 0, 199999 do
    local unit = describeUnit("u" .. i % 50, i % 2, i % 64, (i * 7) % 64, 100 - i % 100, i % 5)
    local rank = rankOf(i % 23, i % 17 + 5, i % 11, i % 9, i % 4, i % 3, i % 6)
    local line = joinEight(rank, unit, i % 10, "x", "y", i % 3, "z", rank)
    text = tostring(pickText(i, unit, rank, line, "none", i))
    check = (check + #text + #line * 2) % 1000003
    if i % 50000 == 0 then ranks = ranks .. string.match(line, "%S+") .. ";" end
  end
  local time = now() - start
  print("result " .. check .. " " .. ranks .. " " .. text)
  print(string.format("time_ms %.0f", time))
end
main()
