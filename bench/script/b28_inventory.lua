-- b28_inventory.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local syllables = {"ka", "lo", "mi", "ra", "zu", "te", "vo", "ni"}
count, keys, keyCount = {}, {}, 0

local function itemName(seed)
  local name = syllables[seed % 8 + 1] .. syllables[(seed >> 3) % 8 + 1]
  if (seed >> 6) % 3 == 0 then
    name = name .. syllables[(seed >> 8) % 8 + 1]
  end
  return name
end

local function countItems(picks, seed)
  for i = 0, picks - 1 do
    seed = (seed * 75 + 74) % 65537
    local name = itemName(seed)
    if count[name] == nil then
      keys[keyCount] = name
      keyCount = keyCount + 1
      count[name] = 0
    end
    count[name] = count[name] + seed % 5 + 1
  end
end

local function before(a, b)
  local countA, countB = count[a], count[b]
  if countA ~= countB then return countA > countB end
  return a < b
end

local function sortKeys()
  for i = 1, keyCount - 1 do
    local key = keys[i]
    local j = i - 1
    while j >= 0 and before(key, keys[j]) do
      keys[j + 1] = keys[j]
      j = j - 1
    end
    keys[j + 1] = key
  end
end

local start = now()
local check = 0
for round = 0, 9 do
  count = {}
  keyCount = 0
  countItems(20000 + round * 1000, round + 1)
  sortKeys()
  for i = 0, keyCount - 1 do
    check = (check * 7 + count[keys[i]] * (i + 1)) % 1000003
  end
end
local time = math.floor(now() - start)
print("result " .. check .. " " .. keyCount .. " " .. keys[0] .. " " .. count[keys[0]] .. " " .. keys[keyCount - 1])
print("time_ms " .. time)
