-- b45_codec.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function words(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  return list
end

phraseCode, phraseText = {}, {}

local function packPhrases(text)
  phraseCode = {}
  local nextCode = 1
  local packed = ""
  local phrase = ""
  local length = #text
  for i = 1, length do
    local letter = text:sub(i, i)
    local longer = phrase .. letter
    if phraseCode[longer] ~= nil then
      phrase = longer
    else
      local code = phrase == "" and 0 or phraseCode[phrase]
      packed = packed == "" and code .. letter or packed .. " " .. code .. letter
      phraseCode[longer] = nextCode
      nextCode = nextCode + 1
      phrase = ""
    end
  end
  if phrase ~= "" then packed = packed .. " " .. phraseCode[phrase] .. "." end
  return packed
end

local function unpackPhrases(packed)
  phraseText = {}
  local text = ""
  local list = words(packed)
  for w = 1, #list do
    local word = list[w]
    local last = #word
    local code = tonumber(word:sub(1, last - 1))
    local letter = word:sub(last, last)
    if letter == "." then letter = "" end
    local phrase = (code == 0 and "" or phraseText[code]) .. letter
    phraseText[w] = phrase
    text = text .. phrase
  end
  return text
end

local function packRuns(text)
  local packed = ""
  local length = #text
  local i = 1
  while i <= length do
    local letter = text:sub(i, i)
    local run = 1
    while i + run <= length and text:sub(i + run, i + run) == letter do run = run + 1 end
    packed = packed .. run .. letter
    i = i + run
  end
  return packed
end

local function unpackRuns(packed)
  local text = ""
  local run = 0
  for i = 1, #packed do
    local c = packed:sub(i, i)
    if ("0123456789"):find(c, 1, true) then
      run = run * 10 + tonumber(c)
    else
      for k = 1, run do text = text .. c end
      run = 0
    end
  end
  return text
end

local function main()
  local start = now()
  local letters = "abcdefgh"
  local seed = 7
  local check = 0
  local phraseWords = 0
  local runLength = 0
  local wrong = 0
  local phrases, runs
  for round = 0, 4999 do
    local text = ""
    local pieces = 40 + round % 50
    local spread = 1 + round % 4
    for p = 1, pieces do
      seed = (seed * 75 + 74) % 65537
      local letter = letters:sub(seed % 8 + 1, seed % 8 + 1)
      seed = (seed * 75 + 74) % 65537
      local run = 1 + seed % spread
      for k = 1, run do text = text .. letter end
    end
    phrases = packPhrases(text)
    if unpackPhrases(phrases) ~= text then wrong = wrong + 1 end
    runs = packRuns(text)
    if unpackRuns(runs) ~= text then wrong = wrong + 1 end
    phraseWords = phraseWords + #words(phrases)
    runLength = runLength + #runs
    check = (check * 7 + #phrases + #runs * 3 + #text) % 1000003
  end
  local time = now() - start
  print("result " .. check .. " " .. phraseWords .. " " .. runLength .. " " .. wrong .. " " ..
        words(phrases)[6] .. " " .. runs:sub(1, 12))
  print(string.format("time_ms %.0f", time))
end
main()
