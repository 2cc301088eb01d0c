-- b10_words.lua (the words are separated by single blanks, so splitting on runs of blanks is the
-- same as the word functions' splitting)
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function words(s) local t = {} for w in s:gmatch("%S+") do t[#t + 1] = w end return t end
local function getWordCount(s) local n = 0 for _ in s:gmatch("%S+") do n = n + 1 end return n end
local function getWord(s, i) local n = 0 for w in s:gmatch("%S+") do if n == i then return w end n = n + 1 end return "" end
local function getWords(s, first, last) return table.concat(words(s), " ", first + 1, last + 1) end
local function setWord(s, i, w) local t = words(s); t[i + 1] = w; return table.concat(t, " ") end
local function main()
  local text = "the quick brown fox jumps over the lazy dog again and again"
  local start = now()
  local total = 0
  for r = 0, 19999 do
    local n = getWordCount(text)
    local out = getWord(text, n - 1)
    for i = n - 2, 0, -1 do out = out .. " " .. getWord(text, i) end
    total = (total + #out + getWordCount(out) + #getWords(out, 2, 4)) % 1000003
    text = setWord(text, r % n, getWord(out, r % n))
  end
  local time = now() - start
  print("result " .. total .. " " .. text)
  print(string.format("time_ms %.0f", time))
end
main()
