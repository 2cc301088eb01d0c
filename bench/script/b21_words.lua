-- b21_words.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function splitWords(text)
  local words = {}
  for word in string.gmatch(text, "%S+") do words[#words + 1] = word end
  return words
end

local function main()
  local start = now()
  local words = splitWords("the quick brown fox jumps over a lazy dog while seven small birds sing near old stone walls")
  local wordCount = #words
  local check, longest = 0, 0
  local sentence, report
  for round = 0, 11999 do
    sentence = ""
    for i = 0, 59 do
      local word = words[(i * 7 + round) % wordCount + 1]
      if sentence == "" then sentence = word else sentence = sentence .. " " .. word end
    end
    report = ""
    local inSentence = splitWords(sentence)
    local count = #inSentence
    for i = 0, count - 1, 3 do
      local next = inSentence[i + 2] or ""
      report = report .. i .. ":" .. inSentence[i + 1] .. "," .. #next .. ";"
    end
    check = (check + #sentence * 3 + #report) % 1000003
    if #report > longest then longest = #report end
  end
  local time = now() - start
  print("result " .. check .. " " .. longest .. " " .. splitWords(sentence)[60] .. " " .. string.sub(report, 1, 24))
  print(string.format("time_ms %.0f", time))
end
main()
