-- b34_report.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local kinds = {"move", "hit", "heal", "miss"}
local units = 24
local log = {}
local dealt, taken, moves, healed = {}, {}, {}, {}

local function makeLog(count, seed)
  for i = 0, count - 1 do
    seed = (seed * 75 + 74) % 65537
    local kind = kinds[seed % 4 + 1]
    local from = "unit" .. (seed >> 2) % units
    local to = "unit" .. (seed >> 7) % units
    log[i] = kind .. " " .. from .. " " .. to .. " " .. (seed % 40 + 1)
  end
  return seed
end

local function unitIndex(name) return tonumber(name:sub(5)) end

local function tally(count)
  for u = 0, units - 1 do
    dealt[u], taken[u], moves[u], healed[u] = 0, 0, 0, 0
  end
  local misses = 0
  for i = 0, count - 1 do
    local kind, from, to, amount = log[i]:match("^(%S+) (%S+) (%S+) (%S+)")
    from = unitIndex(from)
    amount = tonumber(amount)
    if kind == "move" then
      moves[from] = moves[from] + 1
    elseif kind == "hit" then
      dealt[from] = dealt[from] + amount
      local target = unitIndex(to)
      taken[target] = taken[target] + amount
    elseif kind == "heal" then
      local target = unitIndex(to)
      healed[target] = healed[target] + amount
    else
      misses = misses + 1
    end
  end
  return misses
end

local function padRight(text, width)
  text = tostring(text)
  while #text < width do text = text .. " " end
  return text
end

local function padLeft(text, width)
  text = tostring(text)
  while #text < width do text = " " .. text end
  return text
end

local function report()
  local table = padRight("name", 8) .. padLeft("dealt", 7) .. padLeft("taken", 7) .. padLeft("healed", 7) ..
                padLeft("moves", 6) .. "\n"
  for u = 0, units - 1 do
    local row = padRight("unit" .. u, 8) .. padLeft(dealt[u], 7) .. padLeft(taken[u], 7) ..
                padLeft(healed[u], 7) .. padLeft(moves[u], 6)
    table = table .. row .. "\n"
  end
  return table
end

local function countOf(text, word)
  local found = 0
  local at = text:find(word, 1, true)
  while at do
    found = found + 1
    at = text:find(word, at + 1, true)
  end
  return found
end

local function rewrite(count)
  local changed = 0
  for i = 0, count - 1 do
    if log[i]:find("miss", 1, true) == 1 then
      log[i] = log[i]:gsub("miss", "hit")
      changed = changed + 1
    end
  end
  return changed
end

local start = now()
local lines, seed, check = 4000, 11, 0
local table
for round = 0, 39 do
  seed = makeLog(lines, seed)
  for pass = 0, 2 do
    local misses = tally(lines)
    table = report()
    check = (check * 31 + #table + countOf(table, "unit1") * 7 + misses) % 1000003
    check = (check + rewrite(lines)) % 1000003
  end
end
local time = math.floor(now() - start)
print("result " .. check .. " " .. table:sub(1, 35))
print("time_ms " .. time)
