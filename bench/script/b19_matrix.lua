-- b19_matrix.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

local function main()
  local start = now()
  local n = 100
  local a, b, c = {}, {}, {}
  for i = 0, n - 1 do
    a[i], b[i], c[i] = {}, {}, {}
    for k = 0, n - 1 do
      a[i][k] = (i * 7 + k * 3) % 10 - 4
      b[i][k] = (i * 5 + k * 11) % 9 - 4
    end
  end
  local check = 0
  for round = 0, 2 do
    for i = 0, n - 1 do
      local ai, ci = a[i], c[i]
      for j = 0, n - 1 do
        local sum = 0
        for k = 0, n - 1 do
          sum = sum + ai[k] * b[k][j]
        end
        ci[j] = sum
      end
    end
    for i = 0, n - 1 do
      for j = 0, n - 1 do
        check = (check + (c[i][j] + 1000) * ((i + j) % 7 + 1)) % 65521
      end
    end
    b[round][round] = b[round][round] + 1
  end
  local time = now() - start
  print("result " .. check .. " " .. c[0][0] .. " " .. c[99][99] .. " " .. c[17][42])
  print(string.format("time_ms %.0f", time))
end
main()
