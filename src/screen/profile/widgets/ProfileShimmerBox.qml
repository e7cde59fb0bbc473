import QtQuick
import Velmora

// A dark box under a slow light sweep, standing in for what is still loading.
Shimmer {
    objectName: "profileShimmer"
    radius: 12
    cycle: 3000
}
