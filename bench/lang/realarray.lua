-- Memory: an array of 10^6 reals (element i holds i / 2) kept while it is
-- summed twice; prints the sum less 499999000000.
local a, sum = {}, 0.0
for i = 0, 1000000 - 1 do a[i + 1] = i / 2.0 end
for i = 0, 1000000 - 1 do sum = sum + a[i + 1] + a[i + 1] end
print(string.format("%g", sum - 499999000000.0))
