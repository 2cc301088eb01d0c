-- b4_fields.lua (string keys "v"..k mirror the dynamic field name "v" .. index)
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end
local function main()
  local o = {}
  local start = now()
  o.x = 0
  o.y = 0
  for i = 0, 3999999 do
    o.x = o.x + 1
    o.y = o.x * 2
    o["v" .. (i % 100)] = i % 1000
  end
  local s = 0
  for k = 0, 99 do s = s + o["v" .. k] end
  local time = now() - start
  print("result " .. o.x .. " " .. o.y .. " " .. s)
  print(string.format("time_ms %.0f", time))
end
main()
