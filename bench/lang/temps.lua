-- Memory: 10^7 temporary reals made and dropped, none kept; prints their
-- sum (each is 3) less 3 * 10^7.
local s = 0.0
for i = 0, 10000000 - 1 do
  local t = (i * 0.25 + 1.5) * 2.0 - i * 0.5
  s = s + t
end
print(string.format("%g", s - 30000000.0))
