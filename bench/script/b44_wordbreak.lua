-- b44_wordbreak.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

splitMemo, isSyllable = {}, {}

local function waysToSplit(text)
  if text == "" then return 1 end
  local known = splitMemo[text]
  if known ~= nil then return known end
  local ways = 0
  local length = #text
  local take = 1
  while take <= 4 and take <= length do
    if isSyllable[text:sub(1, take)] then
      ways = (ways + waysToSplit(text:sub(take + 1, length))) % 65521
    end
    take = take + 1
  end
  splitMemo[text] = ways
  return ways
end

local function firstSyllable(text)
  local length = #text
  for take = 4, 1, -1 do
    if take <= length and isSyllable[text:sub(1, take)] and waysToSplit(text:sub(take + 1, length)) > 0 then
      return text:sub(1, take)
    end
  end
  return ""
end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

local function main()
  local start = now()
  local syllables = words("a an na ka kan ank nak ra ran ar ta tan ant rak kar")
  local count = #syllables
  for i = 1, count do isSyllable[syllables[i]] = true end
  local check = 0
  local seed = 11
  local longest = 0
  local lastSplit = ""
  for round = 0, 2499 do
    local text = ""
    local parts = 12 + round % 16
    for p = 0, parts - 1 do
      seed = (seed * 75 + 74) % 65537
      text = text .. syllables[seed % count + 1]
    end
    if round % 9 == 4 then text = text .. "z" end
    local ways = waysToSplit(text)
    if ways > 0 then
      local split = ""
      local rest = text
      while rest ~= "" do
        local head = firstSyllable(rest)
        split = split == "" and head or split .. " " .. head
        rest = rest:sub(#head + 1, #rest)
      end
      local n = #words(split)
      if n > longest then longest = n end
      lastSplit = split
    end
    check = (check * 31 + ways + #text) % 65521
    splitMemo = {}
  end
  local time = now() - start
  local last = words(lastSplit)
  print("result " .. check .. " " .. longest .. " " .. #last .. " " .. last[1] .. " " .. last[4])
  print(string.format("time_ms %.0f", time))
end
main()
