// The order form in Qt Quick: each field a MaskVornField of the module Mkvorn, beside what the
// application reads from it (its text, the raw value of getText() and, for the amount, the
// number), and the events of the last key.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mkvorn

ApplicationWindow {
    id: window
    title: "Order"
    width: 720
    height: 360
    visible: true

    // The locale whose separators the fields use; the program sets it from --locale.
    property string localeName: "de_DE"

    component FormField: MaskVornField {
        localeName: window.localeName
        Layout.fillWidth: true
        Layout.row: index
        Layout.column: 1
        property int index
        onKeyDown: (event) => events.text = "KeyDown(" + event.keyCode + "," + event.shift + ")"
        onKeyPress: (event) => events.text += " KeyPress(" + (passwordCharacter ? "•" : event.keyAscii) + ")"
        onChange: events.text += " Change"
        onKeyUp: (event) => events.text += " KeyUp(" + event.keyCode + "," + event.shift + ")"
        onErrorRaised: (number, description) => events.text = "error " + number + ": " + description
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 3
        columnSpacing: 12

        Label { text: "Order date"; Layout.row: 0; Layout.column: 0 }
        FormField { id: orderDate; objectName: "OrderDate"; index: 0
              mask: "99/99/9999"; text: "05/03/2024"; focus: true }
        Label { text: "\"" + orderDate.text + "\"  " + (orderDate.complete ? "complete" : "incomplete")
                Layout.row: 0; Layout.column: 2; Layout.preferredWidth: 220 }

        Label { text: "Telephone"; Layout.row: 1; Layout.column: 0 }
        FormField { id: phone; objectName: "Phone"; index: 1; mask: "(999) 999-9999" }
        Label { text: "getText() \"" + (phone.text, phone.getText()) + "\""
                Layout.row: 1; Layout.column: 2; Layout.preferredWidth: 220 }

        Label { text: "Amount"; Layout.row: 2; Layout.column: 0 }
        FormField { id: amount; objectName: "Amount"; index: 2
              mask: "#.##0,00"; valMax: 9999.99; text: "1.250,00" }
        Label { text: (amount.acceptableInput ? "" : "! above 9.999,99  ") + "value " + amount.value
                Layout.row: 2; Layout.column: 2; Layout.preferredWidth: 220 }

        Label { text: "Name"; Layout.row: 3; Layout.column: 0 }
        FormField { id: customer; objectName: "Name"; index: 3 }
        Label { text: "\"" + customer.text + "\""; Layout.row: 3; Layout.column: 2
                Layout.preferredWidth: 220 }

        Label {
            id: events
            Layout.row: 4
            Layout.columnSpan: 3
            Layout.fillWidth: true
            color: palette.placeholderText
        }
        Item { Layout.row: 5; Layout.fillHeight: true }
    }
}
