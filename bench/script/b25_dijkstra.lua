-- b25_dijkstra.lua
local function now() local p = io.popen("date +%s%N"); local t = p:read("n"); p:close(); return t / 1e6 end

nodeCount = 0
degree, edgeTo, edgeWeight, dist, done = {}, {}, {}, {}, {}

local function addEdge(from, to, weight)
  local d = degree[from]
  edgeTo[from][d] = to
  edgeWeight[from][d] = weight
  degree[from] = d + 1
end

local function buildGraph(nodes)
  nodeCount = nodes
  for n = 0, nodes - 1 do
    degree[n] = 0
    edgeTo[n], edgeWeight[n] = {}, {}
  end
  for n = 0, nodes - 1 do
    local ring = n % 5 + 4
    addEdge(n, (n + 1) % nodes, ring)
    addEdge((n + 1) % nodes, n, ring)
    for k = 1, 3 do
      local to = (n * 7 + k * 13 + k * k * 31) % nodes
      if to ~= n then
        local weight = (n * 17 + k * 29) % 23 + 1
        addEdge(n, to, weight)
        addEdge(to, n, weight)
      end
    end
  end
end

local function shortestPaths(source)
  for n = 0, nodeCount - 1 do
    dist[n] = 1000000
    done[n] = false
  end
  dist[source] = 0
  for round = 0, nodeCount - 1 do
    local best, bestDist = -1, 1000000
    for n = 0, nodeCount - 1 do
      if not done[n] and dist[n] < bestDist then
        best, bestDist = n, dist[n]
      end
    end
    if best < 0 then break end
    done[best] = true
    for e = 0, degree[best] - 1 do
      local to = edgeTo[best][e]
      local through = bestDist + edgeWeight[best][e]
      if through < dist[to] then dist[to] = through end
    end
  end
end

local function main()
  local start = now()
  buildGraph(300)
  local check, far = 0, 0
  for source = 0, 299, 5 do
    shortestPaths(source)
    for n = 0, nodeCount - 1 do
      check = (check + dist[n] * (n % 11 + 1)) % 1000003
      if dist[n] > far and dist[n] < 1000000 then far = dist[n] end
    end
  end
  local time = now() - start
  print("result " .. check .. " " .. far .. " " .. dist[299] .. " " .. degree[5])
  print(string.format("time_ms %.0f", time))
end
main()
