// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;
import javax.swing.*;

public class btHtmlForm {
  public btHtmlForm(btHtmlApplet applet, String address) {}
  public void postData(String value) {}
  public Component get_html_HiddenField(String key, String value) { return new JLabel(); }
  public html_JTextField get_html_JTextField(String key, String value) { return new html_JTextField(); }
  public html_JHtmlPane get_html_JHtmlPane(String key, String value) { return new html_JHtmlPane(); }
  public Component get_html_JCheckBox(String key, boolean checked) { return new JCheckBox(); }
  public Component get_html_JDateChooser(String key, java.sql.Date date) { return new JLabel(); }
  public Component get_html_JDateTimeChooser(String key, java.sql.Date date, String time) { return new JLabel(); }
  public html_JComboBox get_html_JComboBox(String key) { return new html_JComboBox(); }
  public static class html_JTextField extends JTextField {}
  public static class html_JHtmlPane extends JTextField {}
  public static class html_JComboBox {
    public html_JComboBox addItem(String value, String text, boolean selected) { return this; }
    public Component getControl() { return new JComboBox<String>(); }
  }
}
