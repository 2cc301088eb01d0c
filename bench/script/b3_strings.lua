-- b3_strings.lua
local function main()
  local s = "0"
  for i = 1, 20000 do s = s .. " " .. i end
  local total, count = 0, 0
  for w in s:gmatch("[^ ]+") do total = (total + tonumber(w)) % 65521; count = count + 1 end
  local t = s:gsub(" ", ",")
  local words = select(2, s:gsub(" ", " ")) + 1
  print(total .. " " .. count .. " " .. #s .. " " .. #t .. " " .. words)
end
main()
