-- b4_fields.lua (string keys "v"..k mirror the dynamic field name "v" .. index)
local function main()
  local o = { x = 0, y = 0 }
  for i = 0, 999999 do
    o.x = o.x + 1
    o.y = o.x * 2
    o["v" .. (i % 100)] = i % 1000
  end
  local s = 0
  for k = 0, 99 do s = s + o["v" .. k] end
  print(o.x .. " " .. o.y .. " " .. s)
end
main()
