-- b2_loop.lua
local function main()
  local sum = 0
  for i = 0, 9999999 do sum = (sum + i * i) % 1000003 end
  print(sum)
end
main()
