-- b3_strings.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function main()
  local start = now()
  local s = "0"
  for i = 1, 30000 do s = s .. " " .. i end
  local total, count = 0, 0
  for w in s:gmatch("[^ ]+") do total = (total + tonumber(w)) % 65521; count = count + 1 end
  local t = s:gsub(" ", ",")
  local time = now() - start
  local words = select(2, s:gsub(" ", " ")) + 1
  print("result " .. total .. " " .. count .. " " .. #s .. " " .. #t .. " " .. words)
  print(string.format("time_ms %.0f", time))
end
main()
