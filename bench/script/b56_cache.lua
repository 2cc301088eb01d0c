-- b56_cache.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local seed = 5
local function rand(n)
  seed = (seed * 75 + 74) % 65537
  return seed % n
end

local alphabet = "abcdefghijklmnopqrstuvwxyz0123456789_"
local function workOut(key)
  local sum = 0
  for i = 1, #key do
    sum = (sum * 31 + string.find(alphabet, key:sub(i, i), 1, true) - 1) % 10007
  end
  return key .. ":" .. sum
end

local cache, older, newer = {}, {}, {}
local oldest, newest = nil, nil
local size, limit = 0, 0
local hits, misses, evictions = 0, 0, 0

local function unlink(key)
  local o, n = older[key], newer[key]
  if o == nil then oldest = n else newer[o] = n end
  if n == nil then newest = o else older[n] = o end
end

local function pushNewest(key)
  older[key] = newest
  newer[key] = nil
  if newest == nil then oldest = key else newer[newest] = key end
  newest = key
end

local function forget(key)
  unlink(key)
  cache[key] = nil
  size = size - 1
end

local function fetch(key)
  local value = cache[key]
  if value ~= nil then
    hits = hits + 1
    if newest ~= key then
      unlink(key)
      pushNewest(key)
    end
    return value
  end
  misses = misses + 1
  value = workOut(key)
  while size >= limit do
    forget(oldest)
    evictions = evictions + 1
  end
  cache[key] = value
  pushNewest(key)
  size = size + 1
  return value
end

local function drop(key)
  if cache[key] == nil then return false end
  forget(key)
  return true
end

local function pickKey()
  local n
  if rand(10) < 8 then n = rand(40) else n = rand(3000) end
  local kind = rand(3)
  if kind == 0 then return "unit" .. n
  elseif kind == 1 then return "tile_" .. n % 50 .. "_" .. n
  else return "sound_" .. n .. "_loop" end
end

local function main()
  local start = now()
  local dropped, check = 0, 0
  for round = 0, 199 do
    limit = 20 + round % 4 * 25
    for ask = 0, 1999 do
      local key = pickKey()
      local value = fetch(key)
      check = (check * 3 + tonumber(value:sub(#key + 2, #key + 9))) % 65521
      if ask % 16 == 0 and drop(pickKey()) then dropped = dropped + 1 end
    end
  end
  local count = 0
  local key = newest
  while key ~= nil do
    count = count + 1
    key = older[key]
  end
  local time = now() - start
  print("result " .. hits .. " " .. misses .. " " .. evictions .. " " .. dropped .. " " .. check .. " " .. count ..
        " " .. cache[newest])
  print(string.format("time_ms %.0f", time))
end
main()
