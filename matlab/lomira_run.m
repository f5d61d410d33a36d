function lomira_run(lomira_script, staged, home, report, marker)
% lomira_run(script, staged, home, report, marker): runs the script of a MATLAB script
% object for the editor. This file lies beside the editor's commands, so every call made
% here and in the script (directly, by feval or through a handle) finds the functions of
% private/ first: the editor's commands and lomira_builtin. Nothing a script brings in comes
% before them: not a class folder such as @double/box.m in a folder it went to, not a
% command-line function, not an autoload. The function files of the layout's folder and its
% data files (staged) are on the path while the script runs.
%
% Afterwards report gets "clean" when Octave is as the run found it (the same working
% folder, path and autoload table, and the two names the editor calls at the top level,
% lomira_builtin and lomira_run, still its own), else "changed", and on the next line the
% last error; marker is printed last. After a changed run the editor starts a new Octave.
  before = lomira_state();
  if ~isempty(staged)
    lomira_builtin('addpath', staged);
  end
  quiet = lomira_builtin('warning', 'query', 'Octave:data-file-in-path');
  lomira_builtin('warning', 'off', 'Octave:data-file-in-path');
  lomira_eval(lomira_script);
  lomira_builtin('warning', quiet.state, 'Octave:data-file-in-path');
  if ~isempty(staged) && ~isempty(lomira_builtin('strfind', lomira_builtin('path'), staged))
    lomira_builtin('rmpath', staged);
  end
  same = lomira_builtin('strcmp', before, lomira_state()) && lomira_builtin('strcmp', lomira_builtin('pwd'), home);
  states = {'changed', 'clean'};
  f = lomira_builtin('fopen', report, 'w');
  if f >= 0
    lomira_builtin('fprintf', f, '%s\n%s', states{same + 1}, lomira_builtin('lasterr'));
    lomira_builtin('fclose', f);
  end
  lomira_builtin('fprintf', 1, "\n%s\n", marker);
  lomira_builtin('fflush', 1);
end

% The script in a scope of its own, with the workspace struct Lomira and copies of the
% other variables of the base workspace (what the site's start-up script set); its error
% becomes the last error.
function lomira_eval(lomira_script)
  global Lomira
  for lomira_name = lomira_builtin('evalin', 'base', 'who')'
    lomira_builtin('eval', [lomira_name{1}, ' = lomira_builtin(''evalin'', ''base'', ''', lomira_name{1}, ''');']);
  end
  lomira_builtin('clear', 'lomira_name');
  try
    lomira_builtin('eval', lomira_script);
  catch lomira_err
    lomira_builtin('lasterr', lomira_err.message);
  end
end

% What decides how the editor's top-level calls are found: the working folder, the path,
% the autoload table, and what the two names are at the top level (a variable or a
% command-line function of that name would stand in for them).
function s = lomira_state()
  loads = lomira_builtin('autoload');
  pairs = [{loads.function}; {loads.file}];
  names = lomira_builtin('evalin', 'base', 'exist(''lomira_builtin'') * 1000 + exist(''lomira_run'')');
  s = [lomira_builtin('pwd'), "\n", lomira_builtin('path'), "\n", lomira_builtin('sprintf', '%s=%s;', pairs{:}), ...
       "\n", lomira_builtin('sprintf', '%d', names)];
end
