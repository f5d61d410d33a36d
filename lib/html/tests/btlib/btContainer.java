// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;
import javax.swing.*;

public class btContainer extends JPanel {
  public btContainer() {}
  public btContainer(Container parent) { parent.add(this); }
  public void row() {}
  public void cell(Component c) { add(c); }
  public void cell(Component c, int span) { add(c); }
}
