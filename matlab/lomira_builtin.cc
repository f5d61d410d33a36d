// lomira_builtin(name, ...): calls Octave's own function name, as builtin() does. The
// bridge registers it with autoload from its absolute file when Octave starts, and makes
// every call of its own through it. An autoloaded function comes before the working
// folder and the path, so no .m file that a script's cd or addpath brings in (builtin.m
// itself among them) stands in for the bridge's calls.
#include <octave/oct.h>
#include <octave/interpreter.h>
#include <octave/symtab.h>

DEFMETHOD_DLD(lomira_builtin, interp, args, nargout,
              "lomira_builtin (NAME, ...): call Octave's own function NAME")
{
  if (args.length() == 0) print_usage();
  const std::string name = args(0).xstring_value("lomira_builtin: NAME must be a string");
  const octave_value fcn = interp.get_symbol_table().builtin_find(name);
  if (fcn.is_undefined()) error("lomira_builtin: no function '%s'", name.c_str());
  return interp.feval(fcn.function_value(), args.splice(0, 1), nargout);
}
