function lomira_run(lomira_script, staged, home, report, marker)
% lomira_run(script, staged, home, report, marker): runs the script of a MATLAB script
% object for the editor. The seven commands are functions of this file, so the script's
% calls find them before anything else; they call the editor's commands (in private/)
% through handles taken before the script runs, as does every call of the runner's own
% (through lomira_builtin). Nothing a script does or brings in stands in for them: not a
% class folder such as @double/box.m in a folder it went to, not a command-line function or
% an autoload, not a path without the commands' folder. The function files of the layout's
% folder and its data files (staged) are on the path while the script runs.
%
% Afterwards report gets "clean" when Octave is as the run found it (the same working
% folder, path and autoload table, and the two names the editor calls at the top level,
% lomira_builtin and lomira_run, still its own), else "changed", and on the next line the
% last error; marker is printed last. After a changed run the editor starts a new Octave.
  kept = lomira_kept(lomira_commands());
  b = kept.lomira_builtin;
  before = lomira_state(b);
  if ~b('isempty', staged)
    b('addpath', staged);
  end
  quiet = b('warning', 'query', 'Octave:data-file-in-path');
  b('warning', 'off', 'Octave:data-file-in-path');
  lomira_eval(lomira_script);
  b('warning', quiet.state, 'Octave:data-file-in-path');
  if ~b('isempty', staged) && ~b('isempty', b('strfind', b('path'), staged))
    b('rmpath', staged);
  end
  same = b('strcmp', before, lomira_state(b)) && b('strcmp', b('pwd'), home);
  states = {'changed', 'clean'};
  f = b('fopen', report, 'w');
  if f >= 0
    b('fprintf', f, '%s\n%s', states{same + 1}, b('lasterr'));
    b('fclose', f);
  end
  b('fprintf', 1, "\n%s\n", marker);
  b('fflush', 1);
end

% The handles of the run (kept once given; a script's clear does not reach them).
function h = lomira_kept(given)
  persistent handles
  if nargin > 0
    handles = given;
  end
  h = handles;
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
function s = lomira_state(b)
  loads = b('autoload');
  pairs = [{loads.function}; {loads.file}];
  names = b('evalin', 'base', 'exist(''lomira_builtin'') * 1000 + exist(''lomira_run'')');
  s = [b('pwd'), "\n", b('path'), "\n", b('sprintf', '%s=%s;', pairs{:}), "\n", b('sprintf', '%d', names)];
end

% The editor's commands, as the script calls them.
function polygon(varargin)
  kept = lomira_kept();
  kept.polygon(varargin{:});
end

function wire(varargin)
  kept = lomira_kept();
  kept.wire(varargin{:});
end

function text(varargin)
  kept = lomira_kept();
  kept.text(varargin{:});
end

function box(varargin)
  kept = lomira_kept();
  kept.box(varargin{:});
end

function ring(varargin)
  kept = lomira_kept();
  kept.ring(varargin{:});
end

function symbol(varargin)
  kept = lomira_kept();
  kept.symbol(varargin{:});
end

function layersel(varargin)
  kept = lomira_kept();
  kept.layersel(varargin{:});
end
