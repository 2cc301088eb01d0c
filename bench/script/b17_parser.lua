-- b17_parser.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function trim(text) return (string.gsub(text, "^[ \t\n\r]*(.-)[ \t\n\r]*$", "%1")) end
-- 0-based position of 'needle' in 'text', or -1.
local function strpos(text, needle)
  local at = string.find(text, needle, 1, true)
  return at and at - 1 or -1
end
local function getSubStr(text, from, count) return string.sub(text, from + 1, from + count) end

local function main()
  local start = now()
  local total = 0
  for i = 0, 39999 do
    local line = "  Item" .. i .. " = " .. (i * 37) % 1000 .. " , " .. (i * 11) % 97 .. ";  "
    local equals = strpos(line, "=")
    local name = string.lower(trim(getSubStr(line, 0, equals)))
    local rest = getSubStr(line, equals + 1, #line)
    local comma = strpos(rest, ",")
    local first = trim(getSubStr(rest, 0, comma))
    local second = trim(getSubStr(rest, comma + 1, strpos(rest, ";") - comma - 1))
    local digits = 0
    local length = #line
    for k = 0, length - 1 do
      if strpos("0123456789", getSubStr(line, k, 1)) >= 0 then digits = digits + 1 end
    end
    total = (total + tonumber(first) + tonumber(second) * 3 + #name + digits) % 1000003
    if getSubStr(name, 0, 4) == "item" then total = (total + 1) % 1000003 end
  end
  local time = now() - start
  print("result " .. total)
  print(string.format("time_ms %.0f", time))
end
main()
