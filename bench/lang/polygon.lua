-- Point in polygon: a polygon of 400 vertices with whole coordinates (a
-- zigzag bottom edge, a stepped top edge) held in real arrays, and 2400
-- points of a grid tested by the crossing rule (an edge counts where it
-- crosses the point's row to its right); prints how many points lie inside
-- and the sum of their grid numbers.
local n = 400
local px, py = {}, {}
local t, u = 0, 0
for k = 0, 199 do
  px[k + 1] = k * 5.0; py[k + 1] = t * 30.0
  px[400 - k] = k * 5.0; py[400 - k] = 300.0 - u * 40
  t = 1 - t
  u = u + 1
  if u == 3 then u = 0 end
end
local count, sum = 0, 0
for a = 0, 59 do
  local qx = a * 16.5 + 2.25
  for b = 0, 39 do
    local qy = b * 8.0 - 10.125
    local c = 0
    local j = n - 1
    for k = 0, n - 1 do
      if (py[k + 1] > qy) ~= (py[j + 1] > qy) then
        if qx < (px[j + 1] - px[k + 1]) * (qy - py[k + 1]) / (py[j + 1] - py[k + 1]) + px[k + 1] then c = 1 - c end
      end
      j = k
    end
    if c == 1 then
      count = count + 1
      sum = sum + a * 40 + b
    end
  end
end
print(count .. " " .. sum)
