-- b27_distance.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function main()
  local start = now()
  local n = 200
  local seed = 7
  local x, y = {}, {}
  for i = 0, n - 1 do
    seed = (seed * 37 + 11) % 1024
    x[i] = (seed >> 4) % 4
    seed = (seed * 37 + 11) % 1024
    y[i] = (seed >> 4) % 4
  end
  local check = 0
  local t = {}
  for i = 0, n do t[i] = {} end
  for round = 0, 7 do
    for i = 0, n do t[i][0] = i end
    for j = 0, n do t[0][j] = j end
    for i = 1, n do
      local xi = x[(i - 1 + round) % n]
      local row, above = t[i], t[i - 1]
      for j = 1, n do
        local best = above[j - 1]
        if xi ~= y[j - 1] then best = best + 1 end
        local up = above[j] + 1
        if up < best then best = up end
        local left = row[j - 1] + 1
        if left < best then best = left end
        row[j] = best
      end
    end
    check = (check * 31 + t[n][n]) % 65521
  end
  local side = 150
  local value, sum = {}, {}
  for r = 0, side - 1 do
    value[r], sum[r] = {}, {}
    for c = 0, side - 1 do value[r][c] = (r * 13 + c * 7) % 10 end
  end
  for pass = 0, 4 do
    for c = 0, side - 1 do sum[0][c] = 0 end
    for r = 1, side - 1 do
      local row, above, v = sum[r], sum[r - 1], value[r]
      row[0] = 0
      for c = 1, side - 1 do
        row[c] = v[c] + above[c] + row[c - 1] - above[c - 1]
      end
    end
    check = (check * 31 + sum[side - 1][side - 1] + pass) % 65521
    value[pass][pass] = value[pass][pass] + 1
  end
  local time = now() - start
  print("result " .. check .. " " .. t[n][n] .. " " .. t[17][42] .. " " .. sum[50][60])
  print(string.format("time_ms %.0f", time))
end
main()
