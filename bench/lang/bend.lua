-- Points on a bend: 10^5 angles, each turning the radius 50 by the complex
-- product with cos + i sin of the angle about the centre 10+20i, the point
-- stored in two arrays; counts the points more than 45 above the centre and
-- prints the count and the last point's coordinates.
local px, py = {}, {}
local above, qx, qy = 0, 0, 0
local cos, sin = math.cos, math.sin
for i = 0, 100000 - 1 do
  local a = i * 0.00003
  local c, s = cos(a), sin(a)
  qx = c * 50 - s * 0 + 10
  qy = c * 0 + s * 50 + 20
  px[i + 1], py[i + 1] = qx, qy
  if qy > 65 then above = above + 1 end
end
print(string.format("%d %g %g", above, qx, qy))
