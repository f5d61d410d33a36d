/*
 * Evaluates the logarithm of the gamma function, the incomplete gamma functions, the error
 * functions and the factorial. P and Q both go through incompleteGamma, which checks the arguments
 * and then chooses between a power series and a continued fraction by comparing x with a + 1. Each
 * of those sums its own part and scales it by prefactor, using the ln Gamma(a) it has just
 * computed. The error functions are the case a = 0.5 taken at x squared, while the factorial is a
 * plain table lookup.
 */
#include "num/gamma.h"

#include <cmath>
#include <limits>

#include "data/stderror.h"
#include "num/elementary.h"

namespace {

// Shared by the series and the continued fraction; running out of passes raises an error instead
// of returning a rough value.
constexpr int kMaxIterations = 100;
// Relative size of the last change at which both loops stop.
constexpr double kEps = 3e-7;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 0! .. 170!, each the double nearest the exact integer (generated with
// Python: repr(float(math.factorial(n)))).
constexpr double kFactorial[171] = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0, 39916800.0, 479001600.0,
    6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0, 355687428096000.0, 6402373705728000.0,
    1.21645100408832e+17, 2.43290200817664e+18, 5.109094217170944e+19, 1.1240007277776077e+21,
    2.585201673888498e+22, 6.204484017332394e+23, 1.5511210043330986e+25, 4.0329146112660565e+26,
    1.0888869450418352e+28, 3.0488834461171387e+29, 8.841761993739702e+30, 2.6525285981219107e+32,
    8.222838654177922e+33, 2.631308369336935e+35, 8.683317618811886e+36, 2.9523279903960416e+38,
    1.0333147966386145e+40, 3.7199332678990125e+41, 1.3763753091226346e+43, 5.230226174666011e+44,
    2.0397882081197444e+46, 8.159152832478977e+47, 3.345252661316381e+49, 1.40500611775288e+51,
    6.041526306337383e+52, 2.658271574788449e+54, 1.1962222086548019e+56, 5.502622159812089e+57,
    2.5862324151116818e+59, 1.2413915592536073e+61, 6.082818640342675e+62, 3.0414093201713376e+64,
    1.5511187532873822e+66, 8.065817517094388e+67, 4.2748832840600255e+69, 2.308436973392414e+71,
    1.2696403353658276e+73, 7.109985878048635e+74, 4.0526919504877214e+76, 2.3505613312828785e+78,
    1.3868311854568984e+80, 8.32098711274139e+81, 5.075802138772248e+83, 3.146997326038794e+85,
    1.98260831540444e+87, 1.2688693218588417e+89, 8.247650592082472e+90, 5.443449390774431e+92,
    3.647111091818868e+94, 2.4800355424368305e+96, 1.711224524281413e+98, 1.1978571669969892e+100,
    8.504785885678623e+101, 6.1234458376886085e+103, 4.4701154615126844e+105, 3.307885441519386e+107,
    2.48091408113954e+109, 1.8854947016660504e+111, 1.4518309202828587e+113, 1.1324281178206297e+115,
    8.946182130782976e+116, 7.156945704626381e+118, 5.797126020747368e+120, 4.753643337012842e+122,
    3.945523969720659e+124, 3.314240134565353e+126, 2.81710411438055e+128, 2.4227095383672734e+130,
    2.107757298379528e+132, 1.8548264225739844e+134, 1.650795516090846e+136, 1.4857159644817615e+138,
    1.352001527678403e+140, 1.2438414054641308e+142, 1.1567725070816416e+144, 1.087366156656743e+146,
    1.032997848823906e+148, 9.916779348709496e+149, 9.619275968248212e+151, 9.426890448883248e+153,
    9.332621544394415e+155, 9.332621544394415e+157, 9.42594775983836e+159, 9.614466715035127e+161,
    9.90290071648618e+163, 1.0299016745145628e+166, 1.081396758240291e+168, 1.1462805637347084e+170,
    1.226520203196138e+172, 1.324641819451829e+174, 1.4438595832024937e+176, 1.588245541522743e+178,
    1.7629525510902446e+180, 1.974506857221074e+182, 2.2311927486598138e+184, 2.5435597334721877e+186,
    2.925093693493016e+188, 3.393108684451898e+190, 3.969937160808721e+192, 4.684525849754291e+194,
    5.574585761207606e+196, 6.689502913449127e+198, 8.094298525273444e+200, 9.875044200833601e+202,
    1.214630436702533e+205, 1.506141741511141e+207, 1.882677176888926e+209, 2.372173242880047e+211,
    3.0126600184576594e+213, 3.856204823625804e+215, 4.974504222477287e+217, 6.466855489220474e+219,
    8.47158069087882e+221, 1.1182486511960043e+224, 1.4872707060906857e+226, 1.9929427461615188e+228,
    2.6904727073180504e+230, 3.659042881952549e+232, 5.012888748274992e+234, 6.917786472619489e+236,
    9.615723196941089e+238, 1.3462012475717526e+241, 1.898143759076171e+243, 2.695364137888163e+245,
    3.854370717180073e+247, 5.5502938327393044e+249, 8.047926057471992e+251, 1.1749972043909107e+254,
    1.727245890454639e+256, 2.5563239178728654e+258, 3.80892263763057e+260, 5.713383956445855e+262,
    8.62720977423324e+264, 1.3113358856834524e+267, 2.0063439050956823e+269, 3.0897696138473508e+271,
    4.789142901463394e+273, 7.471062926282894e+275, 1.1729568794264145e+278, 1.853271869493735e+280,
    2.9467022724950384e+282, 4.7147236359920616e+284, 7.590705053947219e+286, 1.2296942187394494e+289,
    2.0044015765453026e+291, 3.287218585534296e+293, 5.423910666131589e+295, 9.003691705778438e+297,
    1.503616514864999e+300, 2.5260757449731984e+302, 4.269068009004705e+304, 7.257415615307999e+306,

};

// x^a e^-x / Gamma(a), the factor both parts of the incomplete gamma end with.
double prefactor(double a, double x, double gln) { return std::exp(a * std::log(x) - x - gln); }

// P(a, x), or Q(a, x) when upper; invalid arguments raise the caller's message.
double incompleteGamma(double a, double x, bool upper, const char* invalid) {
  // Tested before the range check, so a NaN x together with a = -1 answers NaN instead of raising.
  if (std::isnan(x) || std::isnan(a)) return kNaN;
  if (x < 0.0 || a <= 0.0) TR2L_RAISE(invalid);
  // The series converges quickly below a + 1 and the fraction above it. For a = 0.5, x = 1 takes
  // the series, while x = 1.5 and x = 2 take the fraction.
  if (x < a + 1.0) {
    const double series = stdGser(a).value(x);
    return upper ? 1.0 - series : series;
  }
  // Q is the direct result here, so a very small tail keeps its relative accuracy; forming it as 1
  // - P would round it to 0.
  const double fraction = stdGcf(a).value(x);
  return upper ? fraction : 1.0 - fraction;
}

}  // namespace

double gammaLn(double x) {
  const double t = x + 5.5;
  const double ser = 1.000000000190015 + 76.18009172947146 / (x + 1) - 86.50532032941677 / (x + 2) +
                     24.01409824083091 / (x + 3) - 1.231739572450155 / (x + 4) +
                     0.1208650973866179e-2 / (x + 5) - 0.5395239384953e-5 / (x + 6);
  // The series approximates Gamma(x + 1), and dividing by x steps down to Gamma(x). Working with
  // logarithms keeps the result finite where Gamma itself overflows a double, from about x = 172.
  return std::log(2.50662827465 * ser / x) - (t - (x + 0.5) * std::log(t));
}

double stdGammLN::value(double x) const { return gammaLn(x); }

double stdGser::value(double x) const {
  double gln = 0;
  return valueAndLnGamma(x, gln);
}

double stdGser::valueAndLnGamma(double x, double& gln) const {
  // Set before any early return, so the caller has ln Gamma(a) even when x is 0 or NaN.
  gln = gammaLn(a);
  if (std::isnan(x) || std::isnan(a)) return kNaN;
  if (x < 0.0) TR2L_RAISE("x less than 0 in routine stdGser");
  // P(a, 0) is 0; leaving here keeps log(0) out of prefactor.
  if (x == 0.0) return 0.0;
  // Each term is the previous one times x / (a + n). For a = 0.5 and x = 1 the terms run 2,
  // 1.3333, 0.5333, and so on.
  double ap = a, del = 1.0 / a, sum = del;
  for (int n = 0; n < kMaxIterations; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    // When x < a + 1 the first divisor already exceeds x, so the terms shrink from the start and
    // this test is soon met.
    if (std::fabs(del) < std::fabs(sum) * kEps) return sum * prefactor(a, x, gln);
  }
  TR2L_RAISE("a too large, ITMAX too small in routine stdGser");
}

double stdGcf::value(double x) const {
  double gln = 0;
  return valueAndLnGamma(x, gln);
}

double stdGcf::valueAndLnGamma(double x, double& gln) const {
  gln = gammaLn(a);
  if (std::isnan(x) || std::isnan(a)) return kNaN;
  // The recurrence below would mix infinities into NaN, so the limit is answered directly.
  if (x == std::numeric_limits<double>::infinity()) return 0.0;
  // b0/a0 and b1/a1 are two successive approximations of the fraction, and fac is the scale that
  // keeps their parts in range.
  double gold = 0.0, a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0;
  for (int n = 1; n <= kMaxIterations; ++n) {
    const double ana = n - a;
    // Each pass advances the fraction by two steps, first the pair a0, b0 and then a1, b1. For a =
    // 0.5 and x = 2 the first pass gives a0 = 2.5, b0 = 1, a1 = 7, b1 = 3, so g = 3/7.
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    // a1 and b1 still carry the old scale while a0 and b0 were just rescaled, so fac is folded in
    // here.
    const double anf = n * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    // With a1 at 0 no ratio can be formed; the pass skips the test and keeps the former fac.
    if (a1 != 0.0) {
      fac = 1.0 / a1;
      const double g = b1 * fac;
      // gold starts at 0, which makes the first relative change 1, so at least two passes are
      // needed.
      if (std::fabs((g - gold) / g) < kEps) return g * prefactor(a, x, gln);
      gold = g;
    }
  }
  TR2L_RAISE("a too large, ITMAX too small in routine stdGcf");
}

double stdGammP::value(double x) const {
  return incompleteGamma(a, x, false, "Invalid arguments in routine stdGammP");
}

double stdGammQ::value(double x) const {
  return incompleteGamma(a, x, true, "Invalid arguments in routine stdGammQ");
}

double stdErf::value(double x) const {
  const double p = stdGammP(0.5).value(x * x);
  // Squaring loses the sign, and erf is odd, so it is put back here: x = -1 gives -P(0.5, 1),
  // about -0.8427.
  return x < 0.0 ? -p : p;
}

double stdErfc::value(double x) const {
  // Positive x uses Q directly to keep small tails accurate. Negative x uses erfc(x) = 1 +
  // erf(|x|), so x = -1 gives about 1.8427.
  return x < 0.0 ? 1.0 + stdGammP(0.5).value(x * x) : stdGammQ(0.5).value(x * x);
}

double factorial(int n) {
  if (n < 0) TR2L_RAISE("Index n less than 0 in stdFac");
  // 171! is larger than the largest double, so the table ends at 170.
  if (n > 170) TR2L_RAISE("Index n more than 170 in stdFac");
  return kFactorial[n];
}

double stdFac::value(double x) const {
  const double n = stdTrunc::truncate(x);
  // NaN fails both comparisons below and would reach the integer cast.
  if (std::isnan(n)) return kNaN;
  // Out-of-range values become -1 or 171 before the cast, since converting a double that does not
  // fit an int is undefined. factorial then raises the matching message; x = 1e20 arrives there as
  // 171.
  return factorial(n < 0 ? -1 : n > 170 ? 171 : static_cast<int>(n));
}
