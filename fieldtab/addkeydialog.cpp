/*
 * Runs the key dialog: the two edits start from key and value, and OK copies what they hold back
 * into them only once acceptKey, when set, lets the typed key through.
 */
#include "fieldtab/addkeydialog.h"

#include "frame/moduleresources.h"

AddKeyDialog::AddKeyDialog(CWnd* parent) : CAcUiDialog(res::IDD_KEY_DIALOG, parent) {}

BOOL AddKeyDialog::OnInitDialog() {
    SetDialogName(L"Pelorin:KeyEditDialog");
    CAcUiDialog::OnInitDialog();
    m_keyEdit.SubclassDlgItem(res::IDC_KEY_KEY, this);
    m_valueEdit.SubclassDlgItem(res::IDC_KEY_VALUE, this);
    m_keyEdit.SetWindowText(key.c_str());
    m_valueEdit.SetWindowText(value.c_str());
    m_keyEdit.SetFocus();
    return TRUE;
}

void AddKeyDialog::OnOK() {
    const std::wstring typedKey = m_keyEdit.windowText();
    // A refused key leaves key and value as they were and the dialog open, with the focus back on
    // the key edit.
    if (acceptKey && !acceptKey(typedKey)) {
        m_keyEdit.SetFocus();
        return;
    }
    key = typedKey;
    value = m_valueEdit.windowText();
    CAcUiDialog::OnOK();
}

LRESULT AddKeyDialog::OnAcadKeepFocus(WPARAM, LPARAM) { return TRUE; }
