-- b41_ranks.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

-- The field of a tab-separated text, and the text with one field replaced (fields counted from 0).
local function getField(text, index)
  local from = 1
  for _ = 1, index do
    local tab = text:find("\t", from, true)
    if not tab then return "" end
    from = tab + 1
  end
  local tab = text:find("\t", from, true)
  return text:sub(from, tab and tab - 1 or #text)
end

local function setField(text, index, value)
  local from = 1
  for _ = 1, index do
    local tab = text:find("\t", from, true)
    if not tab then return text end
    from = tab + 1
  end
  local tab = text:find("\t", from, true)
  return text:sub(1, from - 1) .. value .. (tab and text:sub(tab) or "")
end

local function strcmp(a, b)
  if a < b then return -1 elseif a > b then return 1 else return 0 end
end

local comparators = {}

function comparators.byHealth(a, b)
  return getField(a, 2) - getField(b, 2)
end

function comparators.bySpeedThenName(a, b)
  local diff = getField(b, 3) - getField(a, 3)
  if diff ~= 0 then return diff end
  return strcmp(getField(a, 0), getField(b, 0))
end

function comparators.byTeamThenHealth(a, b)
  local teamA, teamB = getField(a, 1), getField(b, 1)
  if teamA ~= teamB then return strcmp(teamA, teamB) end
  return comparators.byHealth(b, a)
end

record = {}

local function sortRecords(count, cmp)
  for i = 1, count - 1 do
    local rec = record[i]
    local j = i - 1
    while j >= 0 and comparators[cmp](record[j], rec) > 0 do
      record[j + 1] = record[j]
      j = j - 1
    end
    record[j + 1] = rec
  end
end

local function main()
  local start = now()
  local count = 160
  local teams = {"red", "blue", "green", "gold"}
  local seed = 5
  for i = 0, count - 1 do
    seed = (seed * 75 + 74) % 65537
    local name = "unit" .. (seed % 1000)
    local team = teams[i % 4 + 1]
    record[i] = name .. "\t" .. team .. "\t" .. (20 + seed % 80) .. "\t" .. (seed >> 4) % 12
  end
  local order = {"byHealth", "bySpeedThenName", "byTeamThenHealth"}
  local check = 0
  for round = 0, 41 do
    local cmp = order[round % 3 + 1]
    sortRecords(count, cmp)
    local sum = 0
    for i = 0, count - 1 do
      sum = (sum + (i + 1) * getField(record[i], 2) + #getField(record[i], 0)) % 65521
    end
    check = (check * 31 + sum) % 65521
    for i = 0, count - 1, 5 do
      seed = (seed * 75 + 74) % 65537
      local health = getField(record[i], 2) + seed % 21 - 10
      if health < 1 then health = 100 end
      record[i] = setField(record[i], 2, health)
    end
    for i = 3, count - 1, 7 do
      record[i] = setField(record[i], 3, (getField(record[i], 3) + round) % 12)
    end
  end
  local time = now() - start
  print("result " .. check .. " " .. getField(record[0], 0) .. " " .. getField(record[count - 1], 0) .. " " ..
        getField(record[80], 2))
  print(string.format("time_ms %.0f", time))
end
main()
