-- b20_tokenizer.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

source, length, pos, tokKind, tokText, errors = "", 0, 0, "", "", 0
env = {}

local function isDigit(c) return string.find("0123456789", c, 1, true) ~= nil end
local function isLetter(c) return string.find("abcdefghijklmnopqrstuvwxyz_", c, 1, true) ~= nil end
local function charAt(i) return string.sub(source, i + 1, i + 1) end

local function nextToken()
  while pos < length and charAt(pos) == " " do pos = pos + 1 end
  if pos >= length then
    tokKind, tokText = "end", ""
    return
  end
  local c = charAt(pos)
  local begin = pos
  if isDigit(c) then
    while pos < length and isDigit(charAt(pos)) do pos = pos + 1 end
    tokKind = "num"
  elseif isLetter(c) then
    while pos < length and (isLetter(charAt(pos)) or isDigit(charAt(pos))) do pos = pos + 1 end
    tokKind = "name"
  else
    pos = pos + 1
    tokKind = "op"
  end
  tokText = string.sub(source, begin + 1, pos)
end

local parseSum

local function parseFactor()
  if tokKind == "num" then
    local value = tonumber(tokText)
    nextToken()
    return value
  end
  if tokKind == "name" then
    local name = tokText
    nextToken()
    return env[name] or 0
  end
  if tokText == "(" then
    nextToken()
    local value = parseSum()
    nextToken()
    return value
  end
  if tokText == "-" then
    nextToken()
    return (10007 - parseFactor()) % 10007
  end
  errors = errors + 1
  nextToken()
  return 0
end

local function parseProduct()
  local value = parseFactor()
  while tokText == "*" or tokText == "%" do
    local op = tokText
    nextToken()
    local right = parseFactor()
    if op == "*" then
      value = (value * right) % 10007
    elseif right ~= 0 then
      value = math.fmod(value, right)
    end
  end
  return value
end

function parseSum()
  local value = parseProduct()
  while tokText == "+" or tokText == "-" do
    local op = tokText
    nextToken()
    local right = parseProduct()
    if op == "+" then
      value = (value + right) % 10007
    else
      value = (value - right + 10007) % 10007
    end
  end
  return value
end

local function runProgram(text)
  source = text
  length = #text
  pos = 0
  nextToken()
  while tokKind ~= "end" do
    local target = tokText
    nextToken()
    nextToken()
    env[target] = parseSum()
    if tokText == ";" then nextToken() end
  end
end

local function main()
  local start = now()
  errors = 0
  env.x, env.y, env.total = 1, 2, 0
  local program = "x = (x * 31 + y) % 10007; y = y + x * 3 - 7; z1 = (x + y) * (x - y) + 12; " ..
                  "total = total + z1 % 97 + -x; count = count + 1; w = x * x * x % 1009 + y * 2"
  for round = 0, 2999 do runProgram(program) end
  local time = now() - start
  print("result " .. env.x .. " " .. env.y .. " " .. env.z1 .. " " .. env.total .. " " .. env.count .. " " .. env.w .. " " .. errors)
  print(string.format("time_ms %.0f", time))
end
main()
