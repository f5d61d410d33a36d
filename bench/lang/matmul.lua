-- Matrix product over flat real arrays: a and b (120 x 120, row by row,
-- a[i * n + j] = i - 2j and b[i * n + j] = i + j + 1) multiplied into c,
-- every element read by a computed index; prints the trace of c and its
-- last element.
local n = 120
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
  for j = 0, n - 1 do
    a[i * n + j + 1] = i - 2.0 * j
    b[i * n + j + 1] = i + j + 1.0
  end
end
for i = 0, n - 1 do
  for j = 0, n - 1 do
    local s = 0.0
    for k = 0, n - 1 do s = s + a[i * n + k + 1] * b[k * n + j + 1] end
    c[i * n + j + 1] = s
  end
end
local trace = 0.0
for i = 0, n - 1 do trace = trace + c[i * n + i + 1] end
print(string.format("%g %g", trace, c[n * n]))
