-- b46_checksum.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

alphabet = ""

local function letterValue(c)
  return alphabet:find(c, 1, true)
end

local function crcOf(line)
  local crc = 65535
  for i = 1, #line do
    crc = crc ~ letterValue(line:sub(i, i))
    for bit = 0, 7 do
      if crc & 1 ~= 0 then
        crc = (crc >> 1) ~ 40961
      else
        crc = crc >> 1
      end
    end
  end
  return crc
end

local function rollingHash(line)
  local hash = 5381
  for i = 1, #line do
    hash = ((hash << 5) + hash + letterValue(line:sub(i, i))) & 16777215
  end
  return hash
end

local function sumsOf(line)
  local a, b = 1, 0
  for i = 1, #line do
    a = (a + letterValue(line:sub(i, i))) % 65521
    b = (b + a) % 65521
  end
  return ((b << 8) | (a & 255)) ~ (a >> 8)
end

local function main()
  local start = now()
  alphabet = "abcdefghijklmnopqrstuvwxyz "
  local wordList = words("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike")
  local wordCount = #wordList
  local seed = 3
  local crcs, hashes, sums, clashes = 0, 0, 0, 0
  local bucketHash = {}
  local crc, hash
  for round = 0, 199 do
    for n = 0, 199 do
      local line = ""
      local length = 3 + (round + n) % 6
      for w = 1, length do
        seed = (seed * 75 + 74) % 65537
        line = line == "" and wordList[seed % wordCount + 1] or line .. " " .. wordList[seed % wordCount + 1]
      end
      crc = crcOf(line)
      hash = rollingHash(line)
      crcs = (crcs + crc) % 1000003
      hashes = hashes ~ hash
      sums = (sums * 3 + sumsOf(line)) % 1000003
      local bucket = hash % 509
      if bucketHash[bucket] ~= nil and bucketHash[bucket] ~= hash then clashes = clashes + 1 end
      bucketHash[bucket] = hash
    end
  end
  local time = now() - start
  print("result " .. crcs .. " " .. hashes .. " " .. sums .. " " .. clashes .. " " .. crc .. " " .. hash)
  print(string.format("time_ms %.0f", time))
end
main()
