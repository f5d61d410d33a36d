-- N-body: the sun and the four giant planets (positions in AU, velocities
-- in AU per year, masses in solar masses times 4 pi^2) held in real arrays,
-- 100,000 steps of 0.01 year with the pairwise pull; prints the energy
-- before and after.
local sqrt = math.sqrt
local pi4, year = 4 * 3.141592653589793 * 3.141592653589793, 365.24
local x = {0.0, 4.84143144246472090e+00, 8.34336671824457987e+00, 1.28943695621391310e+01, 1.53796971148509165e+01}
local y = {0.0, -1.16032004402742839e+00, 4.12479856412430479e+00, -1.51111514016986312e+01, -2.59193146099879641e+01}
local z = {0.0, -1.03622044471123109e-01, -4.03523417114321381e-01, -2.23307578892655734e-01, 1.79258772950371181e-01}
local vx = {0.0, 1.66007664274403694e-03 * year, -2.76742510726862411e-03 * year, 2.96460137564761618e-03 * year,
            2.68067772490389322e-03 * year}
local vy = {0.0, 7.69901118419740425e-03 * year, 4.99852801234917238e-03 * year, 2.37847173959480950e-03 * year,
            1.62824170038242295e-03 * year}
local vz = {0.0, -6.90460016972063023e-05 * year, 2.30417297573763929e-05 * year, -2.96589568540237556e-05 * year,
            -9.51592254519715870e-05 * year}
local m = {pi4, 9.54791938424326609e-04 * pi4, 2.85885980666130812e-04 * pi4, 4.36624404335156298e-05 * pi4,
           5.15138902046611451e-05 * pi4}
local px, py, pz = 0.0, 0.0, 0.0
for i = 2, 5 do
  px = px + vx[i] * m[i]; py = py + vy[i] * m[i]; pz = pz + vz[i] * m[i]
end
vx[1] = -px / pi4; vy[1] = -py / pi4; vz[1] = -pz / pi4

local function energy()
  local s = 0.0
  for a = 1, 5 do
    s = s + 0.5 * m[a] * (vx[a] * vx[a] + vy[a] * vy[a] + vz[a] * vz[a])
    for b = a + 1, 5 do
      local ex, ey, ez = x[a] - x[b], y[a] - y[b], z[a] - z[b]
      s = s - m[a] * m[b] / sqrt(ex * ex + ey * ey + ez * ez)
    end
  end
  return s
end

print(string.format("%g", energy()))
for step = 1, 100000 do
  for i = 1, 5 do
    for j = i + 1, 5 do
      local dx, dy, dz = x[i] - x[j], y[i] - y[j], z[i] - z[j]
      local d2 = dx * dx + dy * dy + dz * dz
      local mag = 0.01 / (d2 * sqrt(d2))
      vx[i] = vx[i] - dx * m[j] * mag; vy[i] = vy[i] - dy * m[j] * mag; vz[i] = vz[i] - dz * m[j] * mag
      vx[j] = vx[j] + dx * m[i] * mag; vy[j] = vy[j] + dy * m[i] * mag; vz[j] = vz[j] + dz * m[i] * mag
    end
  end
  for i = 1, 5 do
    x[i] = x[i] + 0.01 * vx[i]; y[i] = y[i] + 0.01 * vy[i]; z[i] = z[i] + 0.01 * vz[i]
  end
end
print(string.format("%g", energy()))
